#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/io/replacement_file.h"
#include "tests/support/files.h"

namespace {

bool Save(const std::string& path, std::string_view content) {
  ReplacementFile file(CQX_WideString::FromUTF8Text(path));
  return file.Stream() && file.Stream()->WriteBlock(content.data(), content.size()) && file.Commit();
}

struct stat Status(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(ReplacementFile, KeepsTheModeOwnerAndGroup) {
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

TEST(ReplacementFile, KeepsAnotherUsersOwnership) {
  constexpr uid_t kOtherUser = 4321;
  constexpr gid_t kOtherGroup = 4322;
  if (geteuid() != 0)
    GTEST_SKIP() << "only a privileged process may give a file away";
  const test::ScratchFolder folder;
  const std::string target = folder.Write("target", "old");
  ASSERT_EQ(chown(target.c_str(), kOtherUser, kOtherGroup), 0);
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
  ASSERT_EQ(symlink("files/real", folder.Path("link").c_str()), 0);
  ASSERT_EQ(symlink(folder.Path("link").c_str(), folder.Path("files/chain").c_str()), 0);
  ASSERT_TRUE(Save(folder.Path("files/chain"), "new"));
  EXPECT_TRUE(S_ISLNK(Status(folder.Path("link")).st_mode));
  EXPECT_TRUE(S_ISLNK(Status(folder.Path("files/chain")).st_mode));
  EXPECT_EQ(Status(real).st_mode, S_IFREG | 0600);
  EXPECT_EQ(folder.Read("files/real"), "new");
  EXPECT_EQ(folder.List(), (std::vector<std::string>{"files", "link"}));
  EXPECT_EQ(test::ListFolder(folder.Path("files")), (std::vector<std::string>{"chain", "real"}));
}

TEST(ReplacementFile, RefusesALinkWithoutEnd) {
  const test::ScratchFolder folder;
  ASSERT_EQ(symlink("loop", folder.Path("loop").c_str()), 0);
  EXPECT_FALSE(Save(folder.Path("loop"), "new"));
  EXPECT_TRUE(S_ISLNK(Status(folder.Path("loop")).st_mode));
  EXPECT_EQ(folder.List(), std::vector<std::string>{"loop"});
}

}  // namespace
