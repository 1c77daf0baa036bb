/*
 * Checks that a temporary file gives back what was written to it and leaves nothing in its folder,
 * whether its stream is released or its process is killed. The tests point the temporary folder at
 * a scratch folder of their own, since what they judge by is the listing of that folder. The kill
 * test hands the name of the disabled test to KillSaveMidway.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/io/file_stream.h"
#include "core/platform/temporary_file.h"
#include "tests/core/io/killed_save.h"
#include "tests/support/environment.h"
#include "tests/support/files.h"

namespace {

using Names = std::vector<std::string>;

// Opens a temporary file in `folder` and writes a megabyte to it.
ReleasePtr<IQX_FileStream> WrittenFile(const std::string& folder, const std::string& content) {
  test::SetTemporaryFolder(folder);
  ReleasePtr<IQX_FileStream> file = QxCreateFileStream(QxOpenTemporaryFile());
  EXPECT_TRUE(file && file->WriteBlock(content.data(), content.size()));
  return file;
}

// The file reads back what was written, anywhere in it, and is gone once it is released.
TEST(TemporaryFile, HoldsWhatIsWrittenAndIsGoneWhenClosed) {
  const test::ScratchFolder folder;
  std::string content(1 << 20, '\0');
  // The pattern repeats after 1280 bytes, so offset 1000 holds 1400 % 256 = 120 where offset 0
  // holds 0, and a read that ignored its offset would show.
  for (size_t i = 0; i < content.size(); ++i)
    content[i] = static_cast<char>(i * 7 / 5);
  ReleasePtr<IQX_FileStream> file = WrittenFile(folder.Path(), content);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->WriteBlock("end", 3));
  EXPECT_EQ(file->GetSize(), static_cast<int64_t>(content.size()) + 3);
  std::string read(content.size(), '\0');
  ASSERT_TRUE(file->ReadBlock(read.data(), 0, read.size()));
  EXPECT_EQ(read, content);
  ASSERT_TRUE(file->ReadBlock(read.data(), 1000, 10));
  EXPECT_EQ(read.substr(0, 10), content.substr(1000, 10));
  file.reset();
  EXPECT_EQ(folder.List(), Names{});
}

TEST(TemporaryFile, FailsWithoutItsFolder) {
  const test::ScratchFolder folder;
  test::SetTemporaryFolder(folder.Path("missing"));
  EXPECT_FALSE(QxOpenTemporaryFile());
}

TEST(TemporaryFile, LeavesNothingWhenTheProcessIsKilled) {
  const test::ScratchFolder folder;
  ASSERT_TRUE(KillSaveMidway(folder.Path(), "WritesUntilKilled"));
  EXPECT_EQ(folder.List(), Names{"ready"});
}

TEST(TemporaryFile, DISABLED_WritesUntilKilled) {
  const char* folder = std::getenv(kSaveFolderVariable);
  ASSERT_TRUE(folder);
  const ReleasePtr<IQX_FileStream> file = WrittenFile(folder, std::string(1 << 20, 'x'));
  ASSERT_TRUE(file);
  // Written after the megabyte, so the marker's presence means that the temporary file already had
  // its content.
  test::WriteWholeFile(std::string(folder) + "/ready", "");
  // Never returns, so the stream's destructor cannot be what removes the file.
  for (;;)
    std::this_thread::sleep_for(std::chrono::seconds(1));
}

}  // namespace
