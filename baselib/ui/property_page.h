#pragma once

#include <string>

#include "baselib/ui/dialog.h"

// One tab of a `CBL_PropertySheet`. Before the sheet runs, the page needs a dialog procedure (`SetDialogProc`) that
// calls `SetParentWindow` and `SetCreatingWindow` for it and passes the message on to `StaticWindowProc`.
class CBL_PropertyPage : public CBL_Dialog {
 public:
  CBL_PropertyPage(HINSTANCE instance, HWND parent, UINT template_id) : CBL_Dialog(instance, parent, template_id) {}

  // For derived pages; nothing here calls it.
  virtual int OnSpare() { return 0; }
  // The text on the tab. It must stay valid while the sheet runs.
  virtual const wchar_t* GetTitle() = 0;
  // Called when the page is added to a sheet.
  virtual void AttachToSheet(HWND /*parent*/) {}
  virtual const wchar_t* GetTitleBuffer() const { return title_.c_str(); }
  virtual bool GetPageFlag() const { return page_flag_; }
  // In pixels at 96 dots per inch. With a zero in it, the sheet measures the template instead.
  virtual CBL_Size GetPreferredSize() const { return preferred_size_; }

  void SetDialogProc(DLGPROC procedure) { dialog_proc_ = procedure; }
  int Index() const { return index_; }

 protected:
  bool OnInitDialog() override { return true; }
  // Accepts OK but stays alive: another page may still refuse, and the sheet destroys its pages itself.
  bool OnOK() override { return true; }

  std::wstring title_ = L"NoName";
  bool page_flag_ = false;
  CBL_Size preferred_size_;

 private:
  friend class CBL_PropertySheet;

  int index_ = 0;
  DLGPROC dialog_proc_ = nullptr;
};
