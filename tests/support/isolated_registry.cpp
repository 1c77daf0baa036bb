// Linking this file gives every test an empty HKCU, HKLM and HKCR of its own, so that tests can run side by side.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <utility>

namespace {

// The names begin with a backslash because they are appended directly to home_. HKCU comes first,
// so it is already redirected while the other two substitutes are made.
const std::pair<HKEY, const wchar_t*> kRoots[] = {
    {HKEY_CURRENT_USER, L"\\User"}, {HKEY_LOCAL_MACHINE, L"\\Machine"}, {HKEY_CLASSES_ROOT, L"\\Classes"}};

// What Windows' own libraries need to find under HKLM.
const wchar_t* const kCopiedKeys[] = {L"Software\\Microsoft\\Cryptography\\Defaults",
                                      L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts",
                                      L"Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList"};

// Has to run before HKLM is overridden: until then HKEY_LOCAL_MACHINE still names the real keys to
// copy from.
void CopyMachineKeys(HKEY substitute) {
  for (const wchar_t* path : kCopiedKeys) {
    HKEY copy = nullptr;
    ASSERT_EQ(RegCreateKeyW(substitute, path, &copy), ERROR_SUCCESS);
    RegCopyTreeW(HKEY_LOCAL_MACHINE, path, copy);
    RegCloseKey(copy);
  }
}

class IsolatedRegistry : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    HKEY user = nullptr;
    // The substitutes are created through this handle and not through HKEY_CURRENT_USER, which the
    // first pass of the loop redirects.
    ASSERT_EQ(RegOpenCurrentUser(KEY_ALL_ACCESS, &user), ERROR_SUCCESS);
    RegDeleteTreeW(user, home_.c_str());
    for (const auto& [root, name] : kRoots) {
      HKEY substitute = nullptr;
      ASSERT_EQ(RegCreateKeyW(user, (home_ + name).c_str(), &substitute), ERROR_SUCCESS);
      if (root == HKEY_LOCAL_MACHINE)
        CopyMachineKeys(substitute);
      ASSERT_EQ(RegOverridePredefKey(root, substitute), ERROR_SUCCESS);
      RegCloseKey(substitute);
    }
    RegCloseKey(user);
  }

  void OnTestEnd(const testing::TestInfo&) override {
    // A null key restores the real root. This must precede the deletion, which would otherwise
    // look for home_ inside the substitute for HKCU.
    for (const auto& [root, name] : kRoots)
      RegOverridePredefKey(root, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, home_.c_str());
  }

  // The process id keeps test programs that run at the same time apart.
  const std::wstring home_ = L"Software\\HalvaneTests\\" + std::to_wstring(GetCurrentProcessId());
};

// The comma expression appends the listener during static initialization; googletest then owns it.
[[maybe_unused]] const bool kInstalled =
    (testing::UnitTest::GetInstance()->listeners().Append(new IsolatedRegistry), true);

}  // namespace
