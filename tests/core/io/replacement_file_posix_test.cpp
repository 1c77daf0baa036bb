/*
 * Checks what a save keeps on POSIX systems: mode, owner, group and symbolic links, and the order
 * in which data reaches the disk. To see that order, the file defines fsync and rename itself;
 * both note the call in a list while one is set, then pass it on to the system's function.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/io/replacement_file.h"
#include "tests/support/files.h"

// What a save asks of the system while a test listens, in order.
static std::vector<std::string>* g_file_calls = nullptr;

template <class Call>
Call* NextCall(const char* name) {
  // RTLD_NEXT skips the definition in this program and finds the next one in load order. A plain
  // lookup could return the wrapper, which would then call itself without end.
  return reinterpret_cast<Call*>(dlsym(RTLD_NEXT, name));
}

extern "C" int fsync(int descriptor) {
  static auto* const next = NextCall<int(int)>("fsync");
  // The descriptor alone does not tell a folder from a file, so its status decides which entry is
  // noted.
  struct stat status = {};
  if (g_file_calls && fstat(descriptor, &status) == 0)
    g_file_calls->push_back(S_ISDIR(status.st_mode) ? "flush folder" : "flush file");
  return next(descriptor);
}

extern "C" int rename(const char* source, const char* target) noexcept {
  static auto* const next = NextCall<int(const char*, const char*)>("rename");
  if (g_file_calls)
    g_file_calls->push_back("rename");
  return next(source, target);
}

namespace {

bool Save(const std::string& path, std::string_view content) {
  ReplacementFile file(CQX_WideString::FromUTF8Text(path));
  return file.Stream() && file.Stream()->WriteBlock(content.data(), content.size()) && file.Commit();
}

struct stat Status(const std::string& path) {
  struct stat status = {};
  // lstat does not follow links, so the link tests below see the link itself and not its target.
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(ReplacementFile, KeepsTheModeOwnerAndGroup) {
  // Among the modes are one without any write permission, 0444, and one with the set-user-ID bit,
  // 04700. The comparison covers the whole st_mode, file type included.
  for (const mode_t mode : {0600, 0640, 0444, 0755, 04700}) {
    const test::ScratchFolder folder;
    const std::string target = folder.Write("target", "old");
    ASSERT_EQ(chmod(target.c_str(), mode), 0);
    const struct stat before = Status(target);
    ASSERT_TRUE(Save(target, "new"));
    const struct stat after = Status(target);
    EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(folder.Read("target"), "new");
  }
}

// So that a crash leaves the old file or the new one, also where the system writes the file's data after its name.
TEST(ReplacementFile, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
  const test::ScratchFolder folder;
  for (const bool exists : {false, true}) {
    if (exists)
      folder.Write("target", "old");
    std::vector<std::string> calls;
    // Listening covers the save alone, so that preparing and reading the folder adds no entries.
    // The pointer is reset before the checks because the list is local to this round.
    g_file_calls = &calls;
    const bool saved = Save(folder.Path("target"), "new");
    g_file_calls = nullptr;
    EXPECT_TRUE(saved);
    EXPECT_EQ(calls, (std::vector<std::string>{"flush file", "rename", "flush folder"})) << exists;
    EXPECT_EQ(folder.Read("target"), "new");
  }
}

TEST(ReplacementFile, KeepsAnotherUsersOwnership) {
  constexpr uid_t kOtherUser = 4321;
  constexpr gid_t kOtherGroup = 4322;
  if (geteuid() != 0)
    GTEST_SKIP() << "only a privileged process may give a file away";
  const test::ScratchFolder folder;
  const std::string target = folder.Write("target", "old");
  ASSERT_EQ(chown(target.c_str(), kOtherUser, kOtherGroup), 0);
  // The mode comes after the owner, since changing the owner can clear the set-ID bits.
  ASSERT_EQ(chmod(target.c_str(), 02640), 0);
  ASSERT_TRUE(Save(target, "new"));
  const struct stat after = Status(target);
  EXPECT_EQ(after.st_uid, kOtherUser);
  EXPECT_EQ(after.st_gid, kOtherGroup);
  EXPECT_EQ(after.st_mode, S_IFREG | 02640);
}

TEST(ReplacementFile, ReplacesTheFileThatALinkNamesAndKeepsTheLink) {
  const test::ScratchFolder folder;
  const std::string real = folder.Write("files/real", "old");
  ASSERT_EQ(chmod(real.c_str(), 0600), 0);
  // A relative link counts from the folder that holds it, not from the working directory. The save
  // goes through two links: files/chain leads to link by its full path, and link leads to
  // files/real.
  ASSERT_EQ(symlink("files/real", folder.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(folder.Path("link").c_str(), folder.Path("files/chain").c_str()), 0);
  ASSERT_TRUE(Save(folder.Path("files/chain"), "new"));
  EXPECT_TRUE(S_ISLNK(Status(folder.Path("link")).st_mode));
  EXPECT_TRUE(S_ISLNK(Status(folder.Path("files/chain")).st_mode));
  EXPECT_EQ(Status(real).st_mode, S_IFREG | 0600);
  EXPECT_EQ(folder.Read("files/real"), "new");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"files", "link"}));
  // Both folders are listed, so a temporary file left beside a link or beside the real file would
  // show up.
  EXPECT_EQ(test::ListFolder(folder.Path("files")), (std::vector<std::string>{"chain", "real"}));
}

TEST(ReplacementFile, RefusesALinkWithoutEnd) {
  const test::ScratchFolder folder;
  // The link names itself, so following it never reaches a file; the save must give up and leave
  // the link alone.
  ASSERT_EQ(symlink("loop", folder.Path("loop").c_str()), 0);
  EXPECT_FALSE(Save(folder.Path("loop"), "new"));
  EXPECT_TRUE(S_ISLNK(Status(folder.Path("loop")).st_mode));
  EXPECT_EQ(folder.List(), std::vector<std::string>{"loop"});
}

}  // namespace
