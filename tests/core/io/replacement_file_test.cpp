/*
 * Checks the promises that hold on every platform: the target changes only on commit, a reader
 * keeps its content, and no temporary file stays behind, even when the process is killed. For the
 * last, one test starts a second process that runs the disabled test at the end, and then inspects
 * the folder.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/io/file_stream.h"
#include "core/io/replacement_file.h"
#include "tests/core/io/killed_save.h"
#include "tests/support/files.h"

namespace {

using Names = std::vector<std::string>;

CQX_WideString WidePath(const std::string& path) {
  return CQX_WideString::FromUTF8Text(path);
}

// With commit false the file is written but goes out of scope uncommitted, and the result is
// false.
bool Save(const std::string& path, std::string_view content, bool commit = true) {
  ReplacementFile file(WidePath(path));
  return file.Stream() && file.Stream()->WriteBlock(content.data(), content.size()) && commit && file.Commit();
}

TEST(ReplacementFile, ReplacesOnlyOnCommitAndLeavesNoOtherFile) {
  const struct {
    bool exists;
    // A null result means that no target may exist: an abandoned save to a new name leaves the
    // folder empty.
    bool commit;
    const char* result;
  } cases[] = {{true, true, "new"}, {true, false, "old"}, {false, true, "new"}, {false, false, nullptr}};
  for (const auto& [exists, commit, result] : cases) {
    const test::ScratchFolder folder;
    if (exists)
      folder.Write("target", "old");
    EXPECT_EQ(Save(folder.Path("target"), "new", commit), commit);
    EXPECT_EQ(folder.List(), result ? Names{"target"} : Names{}) << exists << commit;
    if (result) {
      EXPECT_EQ(folder.Read("target"), result);
    }
  }
}

TEST(ReplacementFile, NeverOverwritesAFileThatIsBeingRead) {
  const test::ScratchFolder folder;
  folder.Write("target", "old");
  const ReleasePtr<IQX_FileRead> reader = QxCreateFileRead(WidePath(folder.Path("target")).c_str());
  ASSERT_TRUE(reader);
  // Windows refuses to replace an open file; elsewhere the reader keeps the old one.
  static_cast<void>(Save(folder.Path("./target"), "new"));
  // Zeroed and one longer than the three bytes read, so it ends as a C string.
  char bytes[4] = {};
  EXPECT_TRUE(reader->ReadBlock(bytes, 0, 3));
  EXPECT_STREQ(bytes, "old");
  EXPECT_EQ(folder.List(), Names{"target"});
}

TEST(ReplacementFile, LeavesNothingWhenTheProcessIsKilled) {
  const test::ScratchFolder folder;
  folder.Write("target", "old");
  ASSERT_TRUE(KillSaveMidway(folder.Path()));
  EXPECT_EQ(folder.List(), (Names{"ready", "target"}));
  EXPECT_EQ(folder.Read("target"), "old");
}

// Disabled so that an ordinary run skips it, as it never returns; KillSaveMidway asks for it by
// name.
TEST(ReplacementFile, DISABLED_SavesUntilKilled) {
  const char* folder = std::getenv(kSaveFolderVariable);
  ASSERT_TRUE(folder);
  ReplacementFile file(WidePath(std::string(folder) + "/target"));
  const std::string content(1 << 20, 'x');
  ASSERT_TRUE(file.Stream() && file.Stream()->WriteBlock(content.data(), content.size()));
  // Made only after the write has succeeded, so the kill falls between writing and committing.
  test::WriteWholeFile(std::string(folder) + "/ready", "");
  // Returning would destroy the ReplacementFile and clean up in the normal way, which is not what
  // the parent wants to see.
  for (;;)
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace
