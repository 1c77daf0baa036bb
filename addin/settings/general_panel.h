#pragma once

#include <string>

#include "addin/settings/setting_data.h"
#include "baselib/ui/dialog.h"
#include "baselib/ui/list_controls.h"

// The upper part of the settings page. Every change goes straight into `general`, which must outlive the panel.
class CGeneralSetttingDlg : public CBL_Dialog {
 public:
  // Sent to the parent when another setting template was chosen.
  static constexpr UINT kTemplateChangedMessage = WM_USER + 100;
  // From the profile manager: LPARAM is the position of a template in the order of their names.
  static constexpr UINT kChooseTemplateMessage = WM_USER + 1200;

  CGeneralSetttingDlg(HINSTANCE instance, HWND parent, CGeneralSettingData& general);

 protected:
  bool DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;
  bool OnInitDialog() override;
  bool OnSelChange(HWND control, int id) override;
  bool OnClicked(HWND control, int id) override;

 private:
  CBL_ComboBox Combo(int id) const { return CBL_ComboBox(GetDlgItem(id)); }
  void FillTemplateList(const SettingTemplates& templates);
  void FillOutputLists();
  void ShowDescription(const SettingTemplates& templates);
  void ChooseTemplate(const SettingTemplates& templates, const std::wstring& name);
  void BrowseForTargetFolder();
  void StartProfileManager() const;

  CGeneralSettingData& general_;
  std::wstring current_name_;
};
