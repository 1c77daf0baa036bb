#include <gmock/gmock.h>
#include <windows.h>

#include <tlhelp32.h>

#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <string_view>
#include <type_traits>

#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

TEST(Toolchain, OneModuleCallsEveryDependency) {
  const HMODULE module = LoadLibraryW(L"every_dependency.dll");
  ASSERT_NE(module, nullptr);
  void* const entry = reinterpret_cast<void*>(GetProcAddress(module, "FirstBrokenDependency"));
  ASSERT_NE(entry, nullptr);
  EXPECT_STREQ(reinterpret_cast<const char* (*)()>(entry)(), "");
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Toolchain, ThatModuleImportsOnlyWindows) {
  const std::string headers =
      test::ToolOutput({"x86_64-w64-mingw32-objdump", "-p", test::BuildPath("bin/every_dependency.dll")});
  const std::regex import("DLL Name: (\\S+)");
  std::vector<std::string> imports(std::sregex_token_iterator(headers.begin(), headers.end(), import, 1), {});
  EXPECT_THAT(imports, testing::Contains("KERNEL32.dll"));
  EXPECT_THAT(imports, testing::IsSubsetOf({"KERNEL32.dll", "msvcrt.dll", "USER32.dll", "GDI32.dll"}));
}

TEST(Toolchain, EachTestHasARegistryOfItsOwn) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, L"Hardware", &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegSetValueW(HKEY_LOCAL_MACHINE, L"Software\\Isolated", REG_SZ, L"1", 1), ERROR_SUCCESS);
  EXPECT_EQ(test::RunTool({"reg.exe", "query", "HKLM\\Hardware"}).exit_code, 0);
  EXPECT_NE(test::RunTool({"reg.exe", "query", "HKLM\\Software\\Isolated"}).exit_code, 0);
}

// scripts/with-wine turns address randomisation off, or a start now and then fails without a word.
TEST(Toolchain, RunsWithoutAddressRandomisation) {
  constexpr unsigned long kAddressNoRandomize = 0x0040000;
  std::string personality;
  ASSERT_TRUE(std::ifstream("Z:/proc/self/personality") >> personality);
  EXPECT_EQ(std::stoul(personality, nullptr, 16) & kAddressNoRandomize, kAddressNoRandomize);
}

// scripts/with-wine starts the desktop process, or the first test to need it would lend it its output for good.
TEST(Toolchain, FindsTheDesktopProcessStartedBeforeIt) {
  const std::unique_ptr<std::remove_pointer_t<HANDLE>, decltype(&CloseHandle)> processes(
      CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), &CloseHandle);
  ASSERT_NE(processes.get(), INVALID_HANDLE_VALUE);
  std::vector<std::wstring> parents;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (bool found = Process32FirstW(processes.get(), &entry); found; found = Process32NextW(processes.get(), &entry)) {
    if (std::wstring_view(entry.szExeFile) == L"explorer.exe")
      parents.push_back(entry.th32ParentProcessID == GetCurrentProcessId() ? L"this test" : L"another program");
  }
  EXPECT_EQ(parents, std::vector<std::wstring>{L"another program"});
}

// A test that leaves a read-only file behind must not leave its folder, or the folders pile up in the temporary folder.
TEST(ScratchFolder, GoesWithTheReadOnlyFilesInIt) {
  std::string path;
  {
    const test::ScratchFolder folder;
    path = folder.Path();
    for (const std::string name : {"図面.pdf", "sub/b.pdf"})
      ASSERT_TRUE(SetFileAttributesW(test::WindowsPath(folder.Write(name, "x")).c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(SetFileAttributesW(test::WindowsPath(folder.Path("sub")).c_str(), FILE_ATTRIBUTE_READONLY));
  }
  EXPECT_FALSE(test::FileExists(path));
}

// Wine makes the short name of a long one from its first four letters and a 15-bit hash, and finds a short name by
// taking the first entry of the folder whose hash matches: among many scratch folders, another would stand for this
// one in every short path through it. A name that is its own short name is found as it is.
TEST(ScratchFolder, IsNamedByItsOwnShortName) {
  const test::ScratchFolder folder;
  const std::wstring path = test::WindowsPath(folder.Path());
  wchar_t short_path[MAX_PATH] = {};
  ASSERT_NE(GetShortPathNameW(path.c_str(), short_path, MAX_PATH), 0u);
  EXPECT_EQ(short_path, path);
}

}  // namespace
