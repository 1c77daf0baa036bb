/*
 * Checks the thin layer over the operating system: mutex, clock, random numbers, pages, folder
 * listings and raw files. Results are compared with an independent source where there is one, such
 * as a second thread, the standard clock or a command-line tool. File tests work in scratch
 * folders of their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <thread>

#include "core/io/file_stream.h"
#include "core/platform/folder.h"
#include "core/platform/mutex.h"
#include "core/platform/system.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace {

// The mutex is reentrant, so its holder could always take it again and only another thread can
// tell whether it is held. That thread also unlocks it, and the join makes `taken` ready to read.
bool AnotherThreadGets(QxMutex& mutex) {
  bool taken = false;
  std::thread([&] {
    if ((taken = QxMutexTryLock(&mutex)))
      QxMutexUnlock(&mutex);
  }).join();
  return taken;
}

TEST(Mutex, IsReentrantAndExcludesOtherThreads) {
  QxMutex mutex;
  {
    const CQX_MutexGuard outer(mutex);
    { const CQX_MutexGuard inner(mutex); }
    // Initialising a mutex that is held reports success and must not reset it, as the next line
    // shows. The inner guard's release must not have freed it either.
    EXPECT_TRUE(QxMutexInit(&mutex));
    EXPECT_FALSE(AnotherThreadGets(mutex));
  }
  EXPECT_TRUE(AnotherThreadGets(mutex));
  const CQX_MutexGuard no_lock(nullptr);
  EXPECT_FALSE(QxMutexInit(nullptr) || QxMutexTryLock(nullptr));
}

TEST(System, TellsTheTimeInUtc) {
  using namespace std::chrono;
  QxSystemTime now;
  QxGetSystemTime(&now);
  const sys_days date = year(now.year) / now.month / now.day;
  EXPECT_EQ(weekday(date).c_encoding(), now.day_of_week);
  // Five minutes allow for a slow run but not for local time in a zone half an hour or more from
  // UTC.
  EXPECT_LT(abs(date + hours(now.hour) + minutes(now.minute) + seconds(now.second) - system_clock::now()), minutes(5));
}

TEST(System, FillsExactlyTheWordsAskedFor) {
  // The fifth word lies past the four asked for and must stay 0.
  std::array<uint32_t, 5> first{}, second{};
  ASSERT_TRUE(QxSystemRandom(first.data(), 4) && QxFillRandom(second.data(), 4));
  EXPECT_TRUE(first[3] != 0 || second[3] != 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first[4], 0u);
  EXPECT_FALSE(QxSystemRandom(first.data(), -1));
}

TEST(System, HandsOutZeroedPages) {
  const size_t page = QxGetPageSize();
  // One byte more than a page takes a second page, whose first byte is then read and written.
  auto* bytes = static_cast<uint8_t*>(QxPageAlloc(page + 1));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bytes) % page, 0u);
  EXPECT_EQ(bytes[page]++, 0);
  QxPageFree(bytes);
  EXPECT_EQ(QxPageAlloc(SIZE_MAX), nullptr);
}

TEST(Folder, ListsFilesAndFolders) {
  const test::ScratchFolder folder;
  folder.Write("a.ttf", "");
  // The file inside the subfolder makes sure that the listing does not descend: "b" must not
  // appear.
  folder.Write("caf\xC3\xA9/b", "");
  FindFileHandle listing = QxFindFileOpen(CQX_WideString::FromUTF8Text(folder.Path()).c_str());
  std::map<std::string, bool> entries;
  CQX_WideString name;
  for (bool is_folder = false; QxFindFileNext(listing, name, is_folder);)
    entries[name.EncodeUTF8().c_str()] = is_folder;
  EXPECT_EQ(entries, (decltype(entries){{".", true}, {"..", true}, {"a.ttf", false}, {"caf\xC3\xA9", true}}));
  QxFindFileClose(listing);
  EXPECT_EQ(QxFindFileOpen(CQX_WideString::FromUTF8Text(folder.Path("missing")).c_str()), nullptr);
}

TEST(RawFile, MovesMoreThanOnePieceAndTruncates) {
  const test::ScratchFolder folder;
  const auto release = [](IQXCRT_FileAccess* access) { access->Release(nullptr); };
  const std::unique_ptr<IQXCRT_FileAccess, decltype(release)> file(QxCreateFileAccess());
  EXPECT_TRUE(file->GetPosition() == -1 && file->GetSize() == 0 && !file->Flush() && file->Write("a", 1) == 0);
  // The embedded zero must make the open fail, not cut the name to "a".
  EXPECT_FALSE(file->Open(folder.Path("a") + '\0' + "b", kFileModeTruncate));
  ASSERT_TRUE(file->Open(folder.Path("a"), kFileModeTruncate));
  EXPECT_FALSE(file->Open(folder.Path("b"), kFileModeTruncate));

  std::string bytes = std::string(33 << 20, 'a') + "end";
  EXPECT_EQ(file->Write(bytes.data(), bytes.size()), bytes.size());
  // Reading from offset 1 yields one byte less than the buffer holds, so the buffer's last byte
  // keeps its old 'd' and the text ends in "aend" plus "d".
  EXPECT_EQ(file->ReadPos(bytes.data(), bytes.size(), 1), bytes.size() - 1);
  EXPECT_TRUE(bytes.ends_with("aendd"));
  EXPECT_TRUE(file->Truncate(2));
  EXPECT_EQ(folder.Read("a"), "aa");
}

TEST(RawFile, OpensALongPath) {
  const test::ScratchFolder folder;
  const std::string deep = folder.Path(std::string(200, 'd'));
  // Over 400 units long. On Windows the long-path prefix turns off the handling of ".", so the
  // "/./" has to be resolved beforehand.
  const std::string path = deep + "/./" + std::string(200, 'f');
  test::ToolOutput({"mkdir", deep});
  EXPECT_TRUE(QxCreateFileWrite(path.c_str())->WriteBlock("long", 4));
  EXPECT_EQ(test::ToolOutput({"cat", path}), "long");
  test::ToolOutput({"rm", path});
}

}  // namespace
