#pragma once

#include <set>
#include <span>

#include "baselib/ui/window.h"

// A dialog made from a template resource. Messages that no handler takes go to DefWindowProcW, not to the dialog
// manager. Inside a property sheet, a change made by the user enables the sheet's Apply button.
class CBL_Dialog : public CBL_Window {
 public:
  // Flags of `AdjustComboBoxes`.
  static constexpr UINT kFitDroppedWidth = 1;
  static constexpr UINT kAdjustItemHeight = 2;

  CBL_Dialog(HINSTANCE instance, HWND parent, UINT template_id)
      : CBL_Window(instance, parent), template_id_(template_id) {}
  ~CBL_Dialog() override;

  // The code that the dialog was ended with, or -1 when it could not be created.
  virtual INT_PTR DoModal();
  // Modeless: the calling thread must dispatch messages.
  [[nodiscard]] virtual bool Create();
  // Asked by a property sheet before it carries out OK; false keeps the sheet open.
  virtual bool OnValidate() { return true; }

  UINT TemplateId() const { return template_id_; }
  bool EndDialog(INT_PTR result);
  bool SetDlgItemText(int id, const wchar_t* text) { return ::SetDlgItemTextW(window_, id, text); }
  bool IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(window_, id) == BST_CHECKED; }
  bool CheckDlgButton(int id, UINT state) { return ::CheckDlgButton(window_, id, state); }

 protected:
  bool DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) override;

  virtual bool OnInitDialog() { return window_ != nullptr; }
  virtual bool OnEditChange(HWND /*control*/, int /*id*/) { return false; }
  virtual bool OnEditUpdate(HWND /*control*/, int /*id*/) { return false; }
  virtual bool OnSelChange(HWND /*control*/, int /*id*/) { return false; }
  virtual bool OnNotify(int /*id*/, NMHDR*) { return false; }
  virtual bool OnItemChanged(int /*id*/, NMHDR*) { return false; }
  virtual bool OnNotifyClick(int /*id*/, NMHDR*) { return false; }
  virtual bool OnNotifySetFocus(int /*id*/, NMHDR*) { return false; }
  virtual bool OnNotifyKillFocus(int /*id*/, NMHDR*) { return false; }
  // For a button, false refuses the click: the command is answered with 1.
  virtual bool OnClicked(HWND control, int id);
  virtual bool OnDoubleClicked(HWND /*control*/, int /*id*/) { return false; }
  virtual bool OnSetFocus(HWND /*control*/, int /*id*/) { return false; }
  virtual bool OnKillFocus(HWND /*control*/, int /*id*/) { return false; }
  virtual bool OnApply(NMHDR*) { return false; }
  virtual bool OnOK();
  virtual bool OnCancel();
  virtual bool OnClose();
  // For derived dialogs to route messages of their own to; nothing here calls them.
  virtual bool OnSpareHandler1(int /*id*/, NMHDR*) { return false; }
  virtual bool OnSpareHandler2(int /*id*/, NMHDR*) { return false; }
  virtual bool OnSpareHandler3(int /*id*/, NMHDR*) { return false; }

  // Treats the combo boxes named, or all of the dialog's when `ids` is empty.
  virtual bool AdjustComboBoxes(std::span<const int> ids, UINT flags);
  static void FitDroppedWidth(HWND combo, HDC dc);
  void AdjustItemHeight(HWND combo, HDC dc);

 private:
  bool Initialize();
  bool RouteNotification(int id, NMHDR* header);
  bool RouteCommand(HWND control, int id, UINT code, LRESULT& result);
  bool RouteButtonCommand(HWND control, int id, UINT code, LRESULT& result);
  bool RouteEditCommand(HWND control, int id, UINT code);
  bool RouteComboCommand(HWND control, int id, UINT code);
  void EnableApply() const;
  void EnableApplyIfCheckChanged(int id, const NMHDR* header) const;

  bool initializing_ = false;
  UINT template_id_;
  std::set<HWND> adjusted_combos_;
};

// The base of message dialogs, which have no template of their own.
class CBL_MessageBox : public CBL_Dialog {
 public:
  CBL_MessageBox(HINSTANCE instance, HWND parent) : CBL_Dialog(instance, parent, 0) {}
  ~CBL_MessageBox() override = default;
};
