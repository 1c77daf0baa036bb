#pragma once

#include "addin/settings/options_panel.h"
#include "addin/shell/dialog_frame.h"
#include "addin/visio/visio_setting_data.h"
#include "baselib/ui/list_controls.h"

// Visio's part of the settings page: bookmarks, tags and layers, as far as the chosen template allows them.
class CVisioComDlg : public DialogFrame, public IComBaseDlg {
 public:
  explicit CVisioComDlg(const CVisioSettingData& settings);

  void CopyTo(CVisioSettingData& settings) const;

  void SetDefault() override;
  bool Create(HWND parent, const CBL_Rect& place) override;
  void UpdateControls() override;
  void SetOption(const std::wstring& name, const std::wstring& value) override;
  void SetPdfStandard(int standard, int version) override;

 private:
  INT_PTR ProcessWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnInitDialog();
  void OnCommand(int id, UINT code);
  CBL_ComboBox Layers() const;

  bool create_bookmark_;
  bool retain_layers_;
  bool add_tag_;
  bool pdf_a_;
  int pdf_version_;
};

// Lets the user edit the settings, and saves them after OK. False after Cancel.
[[nodiscard]] bool EditVisioSettings(CVisioSettingData& settings);
