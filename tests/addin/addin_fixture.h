#pragma once

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <string>

#include "addin/resources/resource.h"
#include "baselib/win/path.h"
#include "tests/standins/visio/visio_host.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/files.h"

namespace test {

// A machine of the test's own: the suite's editor with the stand-in converter in the folder "editor", empty user
// settings, the add-in's DLL registered, and a stand-in Visio with "Plan.drawing" open. The scratch folder is the
// current one. Only HKCR is shared, so the program must say REAL_REGISTRY.
class AddinFixture : public testing::Test {
 protected:
  static constexpr wchar_t kEditorKey[] = L"SOFTWARE\\Tolva Software\\Tolva Quorvel Desk";

  void SetUp() override;
  void TearDown() override;

  // Starts Visio, after ending the one before it. The add-in is loaded anew.
  void StartVisio();
  std::wstring Path(const std::string& name) const { return WindowsPath(folder_.Path(name)); }
  bool Exists(const std::string& name) const { return FileExists(folder_.Path(name)); }
  // Copies a file of the build's "bin" folder into the scratch folder.
  void Install(const std::string& built, const std::string& name) const;
  // Chooses Arabic, with a small pack, for the next start.
  void InstallRightToLeftLanguage() const;
  // The default client then records to "mail.log".
  void InstallMailClient() const;
  // See tests/standins/converter/converter.cpp.
  static void SetConverter(const std::wstring& behaviour);
  std::string ConverterLog() const { return Exists("converter.log") ? folder_.Read("converter.log") : ""; }
  // Complete once the add-in has been unloaded.
  std::string AddinLog() const;
  // Without line ends; a form feed ends each page.
  std::string TextOf(const std::string& pdf) const;
  // Waits for the stand-in program that was installed as `name`, and answers its parameters.
  std::string ParametersOf(const std::string& name) const;

  // Clicks a ribbon button while `user` answers the dialogs.
  void Click(
      const std::wstring& id, std::function<void()> user = [] {}) const;
  // Has conversions write to `name` without asking and without starting the viewer.
  void AutomateOutput(const std::string& name, uint32_t more_flags = 0) const;

  static void ConfirmPages() { Dialog::WithControl(IDC_ALL_PAGES).Close(IDOK); }
  static void Answer(std::wstring_view text, int button) { Dialog::WithText(text).Close(button); }

  ScratchFolder folder_;
  std::unique_ptr<standin::VisioHost> visio_;

 private:
  const std::wstring machine_temp_ = TempFolder();
};

// Calls DllRegisterServer or DllUnregisterServer of the add-in.
HRESULT CallAddinExport(const char* name);
std::wstring AddinDllPath();

}  // namespace test
