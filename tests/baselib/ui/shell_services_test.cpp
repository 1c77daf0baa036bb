#include <gtest/gtest.h>
#include <shlobj.h>

#include "baselib/ui/file_dialog_thread.h"
#include "baselib/ui/internet_explorer.h"
#include "baselib/ui/office_identities.h"
#include "baselib/win/path.h"
#include "baselib/win/registry_key.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/files.h"

namespace {

void SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& text) {
  ASSERT_TRUE(RegistryKey::Create(root, key).WriteText(name, text));
}

TEST(FileDialogThread, ReturnsTheChoiceAndKeepsTheQuitMessage) {
  const test::ScratchFolder folder;
  const std::wstring wanted = test::WindowsPath(folder.Path("plan.pdf"));
  wchar_t path[MAX_PATH] = {};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof(request);
  request.lpstrTitle = L"Pick a file";
  request.lpstrFile = path;
  request.nMaxFile = MAX_PATH;
  request.Flags = OFN_NOCHANGEDIR;

  PostQuitMessage(7);
  const test::DialogDriver user([&wanted] { test::Dialog::WithText(L"Pick a file").ChooseFile(wanted); });
  ASSERT_TRUE(ShowFileDialogOnThread(false, request));
  EXPECT_EQ(path, wanted);
  MSG quit{};
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
}

TEST(InternetExplorer, ServiceVersionCountsFromNineOn) {
  const wchar_t* key = L"SOFTWARE\\Microsoft\\Internet Explorer";
  EXPECT_EQ(GetInternetExplorerVersion(), 0);
  SetText(HKEY_LOCAL_MACHINE, key, L"Version", L"7.0.1");
  SetText(HKEY_LOCAL_MACHINE, key, L"svcVersion", L"8.1");
  EXPECT_EQ(GetInternetExplorerVersion(), 7);
  SetText(HKEY_LOCAL_MACHINE, key, L"svcVersion", L"11.0.9600");
  EXPECT_EQ(GetInternetExplorerVersion(), 11);
}

TEST(OfficeIdentities, SignInNamesComeBeforeTheClientCache) {
  const std::wstring root = L"Software\\Microsoft\\Office\\16.0\\Common\\Identity\\";
  for (const std::wstring id : {L"a", L"b"})
    SetText(HKEY_CURRENT_USER, root + L"Profiles\\" + id, nullptr, L"");
  SetText(HKEY_CURRENT_USER, root + L"Identities\\a", L"SigninName", L"Ann@One.example");
  SetText(HKEY_CURRENT_USER, root + L"Identities\\b", L"SigninName", L"bob@two.example");
  SetText(HKEY_CURRENT_USER, root + L"Identities\\c", L"SigninName", L"no-profile@one.example");
  SetText(HKEY_CURRENT_USER, L"Software\\Classes\\Local Settings\\Software\\Microsoft\\MSIPC\\server\\Identities",
          L"Email", L"cy@three.example");

  EXPECT_EQ(GetOfficeRMSUserEmails(16), L"Ann@One.example|bob@two.example");
  EXPECT_EQ(GetOfficeRMSUserEmails(16, L"@ONE.example"), L"Ann@One.example");
  EXPECT_EQ(GetOfficeRMSUserEmails(16, L"@three"), L"cy@three.example");
  EXPECT_EQ(GetOfficeRMSUserEmails(16, L"bob@two.example"), L"");
  EXPECT_EQ(GetOfficeRMSUserEmails(15), L"cy@three.example");
}

TEST(OfficeIdentities, OldVersionsReadTheLicenceFileName) {
  const std::wstring folder = JoinPath(SpecialFolder(CSIDL_LOCAL_APPDATA), L"Microsoft\\DRM");
  ASSERT_TRUE(EnsureFolderExists(folder));
  const UniqueHandle licence =
      AdoptFileHandle(CreateFileW(JoinPath(folder, L"gic-Mary-Ann@one.example-{12-34-56}.DRM").c_str(), GENERIC_WRITE,
                                  0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  EXPECT_EQ(GetOfficeRMSUserEmails(14), L"Mary-Ann@one.example");
  EXPECT_EQ(GetOfficeRMSUserEmails(14, L"@two"), L"");
}

}  // namespace
