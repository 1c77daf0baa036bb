#include <gmock/gmock.h>

#include <future>
#include <regex>
#include <thread>

#include "baselib/log/file_appender.h"
#include "baselib/log/simple_log.h"
#include "baselib/win/loaded_module.h"
#include "baselib/win/wide_text.h"
#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

using namespace SimpleLog;
using testing::ElementsAre;
using testing::EndsWith;

constexpr size_t kContentColumn = 50;

class Log : public testing::Test {
 protected:
  Log() { log_->AddAppender(std::make_shared<CFileAppender>(test::WindowsPath(scratch_.Path("log.txt")))); }

  std::vector<std::wstring> Contents(std::string_view file = "log.txt") const {
    std::vector<std::wstring> lines = SplitList(Utf8ToWide(scratch_.Read(file)), L"\n", L"\r");
    for (std::wstring& line : lines)
      line.erase(0, kContentColumn);
    return {lines.begin() + 1, lines.end()};
  }

  std::wstring CopyOfLoggingModule() const {
    return test::WindowsPath(
        scratch_.Write("module.dll", test::ReadWholeFile(test::BuildPath("bin/logging_module.dll"))));
  }

  test::ScratchFolder scratch_;
  const std::wstring name_ = L"Test" + std::to_wstring(GetCurrentProcessId());
  SimpleLogPtr log_ = CreateSimpleLog(name_);
};

TEST_F(Log, RecordsAboveTheThresholdAreWrittenInColumns) {
  log_->Fatal(L"too early");
  log_->SetLevel(Level::Warn);
  log_->SetLevel(Level::Invalid);
  ASSERT_TRUE(log_->Init());
  log_->Info(L"too low");
  log_->Warn(nullptr);
  log_->WriteFormat(Level::Error, L"%s %.1f", L"\u56F3", 1.5);
  log_->Write(L"always", Level{-7});
  log_->Shutdown();
  log_->Fatal(L"too late");

  const std::string thread = WideToUtf8(FormatWide(L"%-10u", GetCurrentThreadId()));
  const std::regex time_stamp(R"(\d{4}/\d\d/\d\d-\d\d:\d\d:\d\d-\d{3})");
  EXPECT_EQ(std::regex_replace(scratch_.Read("log.txt"), time_stamp, "T"),
            "level     time                          ThreadID  content\r\n"
            "Error     T       " +
                thread + "\xE5\x9B\xB3 1.5\r\n--        T       " + thread + "always\r\n");
  EXPECT_FALSE(CreateSimpleLog(name_)->Init());
}

TEST_F(Log, ThreadsLoseAndMixNoLines) {
  ASSERT_TRUE(log_->Init());
  std::vector<std::wstring> expected;
  for (int i = 0; i < 1000; ++i)
    expected.push_back(L"line " + std::to_wstring(i));
  {
    std::vector<std::jthread> threads;
    for (int first = 0; first < 8; ++first) {
      threads.emplace_back([this, first] {
        for (int i = first; i < 1000; i += 8)
          log_->Debug(FormatLogText(L"%s %d", L"line", i).c_str());
      });
    }
  }
  log_->Shutdown();
  std::ranges::sort(expected);
  EXPECT_THAT(Contents(), testing::WhenSorted(testing::ElementsAreArray(expected)));
}

struct BlockingAppender : ILogAppender {
  bool Open() override { return true; }
  void Close() override {}
  void Append(const LogRecord& record) override {
    if (record.text != L"block")
      return;
    entered.set_value();
    released.get_future().wait();
  }

  std::promise<void> entered;
  std::promise<void> released;
};

TEST_F(Log, TheOldestOfTooManyRecordsIsDropped) {
  const auto blocker = std::make_shared<BlockingAppender>();
  log_->AddAppender(blocker);
  ASSERT_TRUE(log_->Init());
  log_->Debug(L"block");
  blocker->entered.get_future().wait();
  for (int i = 0; i <= 1000; ++i)
    log_->WriteFormat(Level::Debug, L"%d", i);
  blocker->released.set_value();
  log_->Shutdown();
  const std::vector<std::wstring> lines = Contents();
  ASSERT_EQ(lines.size(), 1001u);
  EXPECT_EQ(lines[1] + L' ' + lines.back(), L"1 1000");
}

// What a tool offers: an INI file that names a log file, and an event that the logger sets once it took it over.
struct HandOver {
  HandOver(const test::ScratchFolder& scratch, const std::wstring& name, const std::wstring& log_file)
      : mapping(
            CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 520, (name + L"_Setting").c_str())),
        finished(CreateEventW(nullptr, TRUE, FALSE, (name + L"_Finish").c_str())) {
    const std::wstring ini = test::WindowsPath(
        scratch.Write("tool.ini", "[Settings]\r\nlevel=4\r\nappender=0\r\nfilename=" + WideToUtf8(log_file)));
    const UniqueMappedView view(MapViewOfFile(mapping.get(), FILE_MAP_WRITE, 0, 0, 0));
    CopyTerminated(ini, static_cast<wchar_t*>(view.get()), MAX_PATH);
  }

  bool Taken() const { return WaitForSingleObject(finished.get(), 0) == WAIT_OBJECT_0; }

  const UniqueHandle mapping;
  const UniqueHandle finished;
};

TEST_F(Log, AToolTakesTheSettingsOver) {
  const HandOver hand_over(scratch_, name_, test::WindowsPath(scratch_.Path("logs")) + L"\\..\\logs\\TOOL.Log");
  scratch_.Write("logs/TOOL.Log", "an old log");
  log_ = CreateSimpleLog(name_, test::WindowsPath(scratch_.Path("logs")));
  ASSERT_TRUE(log_->Init());
  EXPECT_TRUE(hand_over.Taken());
  log_->SetLevel(Level::Debug);
  log_->Warn(L"too low");
  log_->Error(L"taken");
  log_->Shutdown();
  EXPECT_THAT(Contents("logs/TOOL.Log"), ElementsAre(L"taken"));
  EXPECT_THAT(scratch_.List(), ElementsAre("logs", "tool.ini"));
}

// Any process of the session can offer one; only a log in our own folder may be emptied.
TEST_F(Log, AToolCannotHaveAnotherFileEmptied) {
  const std::string victim = "precious";
  scratch_.Write("logs/own.log", "");
  scratch_.Write("logs/settings.ini", victim);
  ASSERT_TRUE(CreateHardLinkW(test::WindowsPath(scratch_.Path("logs/second.log")).c_str(),
                              test::WindowsPath(scratch_.Write("victim.log", victim)).c_str(), nullptr));
  const std::wstring logs = test::WindowsPath(scratch_.Path("logs"));
  for (const std::wstring& offered :
       {logs + L"\\..\\victim.log", logs + L"\\sub\\..\\..\\victim.log", logs + L"\\settings.ini",
        logs + L"\\second.log", logs + L"\\own.log:x.log", std::wstring(L"victim.log")}) {
    const HandOver hand_over(scratch_, name_, offered);
    const SimpleLogPtr log = CreateSimpleLog(name_, logs);
    log->AddAppender(std::make_shared<CFileAppender>(logs + L"\\own.log"));
    ASSERT_TRUE(log->Init());
    EXPECT_FALSE(hand_over.Taken());
    log->Error(L"kept");
    log->Shutdown();
    EXPECT_THAT(Contents("logs/own.log"), ElementsAre(EndsWith(offered), L"kept")) << WideToUtf8(offered);
    EXPECT_EQ(scratch_.Read("victim.log"), victim);
    EXPECT_EQ(scratch_.Read("logs/settings.ini"), victim);
  }
  EXPECT_THAT(test::ListFolder(scratch_.Path("logs")), ElementsAre("own.log", "second.log", "settings.ini"));
}

// Another process may put a second name of another file in place of the log between any two steps of the logger.
TEST_F(Log, AToolCannotSwapInAnotherFileAfterTheCheck) {
  constexpr int kRounds = 300;
  const std::string victim = "precious";
  const std::wstring logs = test::WindowsPath(scratch_.Path("logs"));
  const std::wstring log = logs + L"\\tool.log";
  const std::wstring victim_path = test::WindowsPath(scratch_.Write("victim.txt", victim));
  scratch_.Write("logs/own.log", "");
  std::jthread swapper([&](std::stop_token stop) {
    for (int round = 0; !stop.stop_requested(); ++round) {
      const std::wstring link = logs + L"\\link" + std::to_wstring(round % 2);
      const std::wstring plain = logs + L"\\plain" + std::to_wstring(round % 2);
      CreateHardLinkW(link.c_str(), victim_path.c_str(), nullptr);
      MoveFileExW(link.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING);
      CloseHandle(CreateFileW(plain.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
      MoveFileExW(plain.c_str(), log.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
  });
  // Read without opening it, which the swapper's moves would refuse at times.
  const auto victim_size = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return GetFileAttributesExW(victim_path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
  };
  for (int round = 0; round < kRounds && victim_size() == victim.size(); ++round) {
    const HandOver hand_over(scratch_, name_, log);
    const SimpleLogPtr logger = CreateSimpleLog(name_, logs);
    logger->AddAppender(std::make_shared<CFileAppender>(logs + L"\\own.log"));
    ASSERT_TRUE(logger->Init());
    logger->Error(L"kept");
    logger->Shutdown();
  }
  swapper.request_stop();
  swapper.join();
  EXPECT_EQ(scratch_.Read("victim.txt"), victim);
}

TEST_F(Log, ADllThatLogsUnloadsWithEveryLineWritten) {
  const std::wstring path = CopyOfLoggingModule();
  for (DWORD round = 0; round < 20; ++round) {
    {
      const LoadedModule module = LoadedModule::Load(path);
      ASSERT_TRUE(module);
      // Meets the worker before, during and after its work.
      Sleep(round);
    }
    ASSERT_EQ(GetModuleHandleW(path.c_str()), nullptr);
    ASSERT_THAT(Contents("module.dll.log"), testing::SizeIs(501));
  }
}

TEST_F(Log, ProcessExitDoesNotWaitForAKilledWorker) {
  const std::string path = WideToUtf8(CopyOfLoggingModule());
  for (const char* pause : {"0", "2", "500"})
    EXPECT_EQ(test::RunTool({test::ProgramPath("logging_host"), path, pause}).exit_code, 0) << pause;
  EXPECT_THAT(scratch_.Read("module.dll.log"), EndsWith("detach\r\n"));
}

TEST(LogText, GrowsUpToItsLimit) {
  for (const size_t length : {0, 254, 255, 256, 5000})
    EXPECT_EQ(FormatLogText(L"%s", std::wstring(length, L'x').c_str()).size(), length);
  EXPECT_EQ(FormatLogText(L"%s", std::wstring(0x100010, L'x').c_str()).size(), 0xFFFFEu);
  EXPECT_EQ(FormatLogText(nullptr), L"log content is too long or format is not match");
}

}  // namespace
