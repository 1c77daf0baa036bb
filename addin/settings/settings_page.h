#pragma once

#include <memory>

#include "addin/settings/general_panel.h"
#include "addin/settings/options_panel.h"
#include "baselib/ui/property_page.h"

// The one page of the settings sheet: the general panel above the host's options. It edits a copy of the general
// settings, which the caller takes back after OK.
class CSettingBaseDlg : public CBL_PropertyPage {
 public:
  CSettingBaseDlg(HINSTANCE instance, HWND parent);

  void SetGeneralSettings(const CGeneralSettingData& general) { general_ = general; }
  const CGeneralSettingData& GetGeneralSettings() const { return general_; }
  // The panel must outlive the page.
  void SetOptionsPanel(IComBaseDlg& panel);

  const wchar_t* GetTitle() override;
  void AttachToSheet(HWND parent) override;

 protected:
  bool DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  bool OnInitDialog() override;
  bool OnClicked(HWND, int) override { return true; }

 private:
  static INT_PTR CALLBACK BindWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  CBL_Rect PlaceOf(int placeholder) const;
  void TellOptionsPanelTheStandard();

  CGeneralSettingData general_;
  IComBaseDlg* options_panel_ = nullptr;
  std::unique_ptr<CGeneralSetttingDlg> general_panel_;
};

// Shows the page in a modal sheet over the active window. True when the user confirmed with OK.
[[nodiscard]] bool PopUpSettingDlg(CSettingBaseDlg& page);
