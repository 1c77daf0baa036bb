/*
 * Runs a resource dialog on behalf of a C++ object. The object's address travels as the creation
 * parameter, DialogProc stores it in DWLP_USER at WM_INITDIALOG, and later messages find their way
 * from there to ProcessWindowMessage. An exception must not cross the system's frames, so it is
 * parked in failure_ and DoModal throws it again.
 */
#include "addin/shell/dialog_frame.h"

#include <algorithm>
#include <utility>

#include "addin/module/language.h"
#include "addin/module/module.h"
#include "baselib/ui/geometry.h"

DialogFrame::~DialogFrame() {
  if (!window_)
    return;
  // Cuts the link first: DestroyWindow sends messages, and the derived object that would handle
  // them is already gone.
  SetWindowLongPtrW(window_, DWLP_USER, 0);
  DestroyWindow(window_);
}

INT_PTR DialogFrame::DoModal(HWND owner) {
  const INT_PTR result =
      DialogBoxParamW(AddinModule(), MAKEINTRESOURCEW(template_id_), owner, DialogProc, reinterpret_cast<LPARAM>(this));
  if (failure_)
    std::rethrow_exception(std::exchange(failure_, nullptr));
  return result;
}

bool DialogFrame::CreateAsChild(HWND parent) {
  return CreateDialogParamW(AddinModule(), MAKEINTRESOURCEW(template_id_), parent, DialogProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

void DialogFrame::CenterWindow() const {
  HWND owner = GetWindow(window_, GW_OWNER);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  const RECT& work = monitor.rcWork;
  const RECT over = IsWindowVisible(owner) && !IsIconic(owner) ? RECT(WindowRect(owner)) : work;
  const CBL_Rect own = WindowRect(window_);
  // An owner from 100 to 900 and a dialog 400 wide give x = 300. The max comes after the min, so a
  // dialog larger than the work area keeps its top left corner in view.
  const LONG x = std::min((over.left + over.right - own.Width()) / 2, work.right - own.Width());
  const LONG y = std::min((over.top + over.bottom - own.Height()) / 2, work.bottom - own.Height());
  SetWindowPos(window_, nullptr, std::max(x, work.left), std::max(y, work.top), 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK DialogFrame::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG)
    SetWindowLongPtrW(window, DWLP_USER, lparam);
  auto* dialog = reinterpret_cast<DialogFrame*>(GetWindowLongPtrW(window, DWLP_USER));
  // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is known yet.
  if (!dialog)
    return FALSE;
  // WM_NCDESTROY is the window's last message; forgetting the handle here keeps the destructor
  // from destroying it again.
  dialog->window_ = message == WM_NCDESTROY ? nullptr : window;
  try {
    if (message == WM_INITDIALOG)
      AddinLanguage().TranslateDialog(window, dialog->template_id_);
    return dialog->ProcessWindowMessage(message, wparam, lparam);
  } catch (...) {
    dialog->failure_ = std::current_exception();
    EndDialog(window, IDABORT);
    return FALSE;
  }
}
