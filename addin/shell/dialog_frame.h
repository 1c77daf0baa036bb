#pragma once

#include <windows.h>

#include <exception>

// A dialog that, unlike CBL_Dialog, leaves all it does not handle to the dialog manager: default button, first focus,
// Escape and the close box. It is translated from the language pack when it opens.
class DialogFrame {
 public:
  explicit DialogFrame(UINT template_id) : template_id_(template_id) {}
  virtual ~DialogFrame();
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  // An exception from a handler ends the dialog and is thrown again from here.
  INT_PTR DoModal(HWND owner);

 protected:
  // The result of the dialog procedure: zero for a message that is not handled.
  virtual INT_PTR ProcessWindowMessage(UINT message, WPARAM wparam, LPARAM lparam) = 0;

  bool CreateAsChild(HWND parent);
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  // Over the owner, or the work area when that is hidden or minimised; never outside the work area.
  void CenterWindow() const;

  HWND window_ = nullptr;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  UINT template_id_;
  std::exception_ptr failure_;
};
