/*
 * Gives product tests a made-up installation: a scratch folder, a program file in it and the
 * registry values that point there. The constructor sets this up before each test, and tests add
 * further values through the two helpers.
 */
#pragma once

#include <gmock/gmock.h>

#include <string>

#include "baselib/product/registry_values.h"
#include "baselib/win/path.h"
#include "tests/support/files.h"

namespace test {

inline const std::wstring kEditorKey = L"SOFTWARE\\Tolva Software\\Tolva Quorvel Desk";
inline const std::wstring kReaderKey = L"SOFTWARE\\Tolva Software\\Tolva Lumeth View";

// A failed assertion leaves only this helper; the calling test goes on, marked as failed.
template <class Value>
void SetMachineValue(const std::wstring& key, const std::wstring& name, const Value& value) {
  ASSERT_TRUE(WriteRegistryValue(HKEY_LOCAL_MACHINE, key, name, value));
}

template <class Value>
void SetUserValue(const std::wstring& key, const std::wstring& name, const Value& value) {
  ASSERT_TRUE(WriteRegistryValue(HKEY_CURRENT_USER, key, name, value));
}

// An editor of version 14.2.1.777 in the scratch folder's "install", and a user whose application data is "data".
class InstalledProduct : public testing::Test {
 protected:
  InstalledProduct() {
    EXPECT_TRUE(EnsureFolderExists(Path("install")) && EnsureFolderExists(Path("data")));
    // The copied test program supplies the version that the product code reads. The folder must
    // exist first.
    EXPECT_TRUE(CopyFileW(HostExecutablePath().c_str(), Path("install/Editor.exe").c_str(), TRUE));
    SetMachineValue(kEditorKey, L"InstallPath", Path("install"));
    SetMachineValue(kEditorKey, L"InstallAppName", L"Editor.exe");
    SetUserValue(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", L"AppData",
                 Path("data"));
  }

  std::wstring Path(std::string_view name) const { return WindowsPath(scratch_.Path(name)); }

  // Members are built before the constructor's body runs, so Path can be used there.
  ScratchFolder scratch_;
};

}  // namespace test
