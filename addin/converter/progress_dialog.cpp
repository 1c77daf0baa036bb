/*
 * Shows the progress window on one thread while another converts and reports to it. The two share
 * atomics for the window, the open question and the user's answer, and two events to wait on.
 * Report shows the position and brings back a cancel, either waiting while the question is open or
 * answering that it is undecided. Run must end by setting both events, or the converting thread
 * could wait for ever.
 */
#include "addin/converter/progress_dialog.h"

#include <commctrl.h>

#include <string>

#include "addin/converter/converter_api.h"
#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/shell/messages.h"
#include "baselib/win/message_pump.h"

namespace {

constexpr UINT kCloseRequest = WM_APP;
constexpr int kPixelsAboveCentre = 100;

// Answers the open question with Cancel, which means that the conversion is not cancelled. TRUE
// keeps the enumeration going.
BOOL CALLBACK CancelIfOwnedBy(HWND window, LPARAM owner) {
  if (GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner))
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

}  // namespace

CProgressDLG::CProgressDLG(HINSTANCE instance, HWND parent)
    : CBL_Dialog(instance, parent, IDD_PROGRESS),
      ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      answered_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {
  if (!ready_ || !answered_)
    throw std::bad_alloc();
}

void CProgressDLG::Run() {
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&classes);
  if (DoModal() == -1)
    LogError(L"The progress dialog could not be created");
  // Cleared before the events are set, so that a thread released by them does not find a window
  // that is gone.
  shared_window_ = nullptr;
  SetEvent(answered_.get());
  SetEvent(ready_.get());
}

void CProgressDLG::WaitUntilReady() const {
  WaitPumpingMessages(ready_.get());
}

int CProgressDLG::Report(bool may_block, unsigned position, unsigned bound) {
  if (paused_) {
    if (!may_block)
      return kProgressUndecided;
    WaitPumpingMessages(answered_.get());
  }
  // Tested after the wait, so that the answer just given counts for this report.
  if (cancelled_)
    return kProgressCancelled;
  // The position is shown as the percentage without scaling: 50 of 100 shows 50%, while 120 of 100
  // is not shown and the conversion goes on.
  if (position <= bound)
    ShowPercentage(position);
  return kProgressGoOn;
}

void CProgressDLG::ShowPercentage(unsigned percent) const {
  // Read once, since the dialog's thread may clear it between the test and the use.
  HWND window = shared_window_;
  if (!window)
    return;
  SendDlgItemMessageW(window, IDC_PROGRESS_BAR, PBM_SETPOS, percent, 0);
  ::SetDlgItemTextW(window, IDC_PERCENTAGE, (std::to_wstring(percent) + L"%").c_str());
}

void CProgressDLG::RequestClose() const {
  if (HWND window = shared_window_)
    PostMessageW(window, kCloseRequest, 0, 0);
}

bool CProgressDLG::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message == kCloseRequest) {
    OnCloseRequested();
    return true;
  }
  // Published before OnInitDialog signals ready_, so that whoever returns from WaitUntilReady
  // finds the window.
  if (message == WM_INITDIALOG)
    shared_window_ = window;
  try {
    return CBL_Dialog::DialogProc(window, message, wparam, lparam, result);
  } catch (...) {
    // The converter must not wait for a window that is in trouble; the end of Run releases it.
    paused_ = false;
    EndDialog(IDABORT);
    return false;
  }
}

bool CProgressDLG::OnInitDialog() {
  AddinLanguage().TranslateDialog(window_, IDD_PROGRESS);
  SetWindowLongPtrW(window_, GWL_EXSTYLE, GetWindowLongPtrW(window_, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  // Centred, then raised: on a screen 1080 high, a dialog of height 200 gets its top at 540 - 100
  // - 100 = 340.
  const CBL_Rect bounds = WindowRect(window_);
  ::SetWindowPos(window_, HWND_TOPMOST, GetSystemMetrics(SM_CXSCREEN) / 2 - bounds.Width() / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2 - bounds.Height() / 2 - kPixelsAboveCentre, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  for (int id : {IDC_REMAINING_LABEL, IDC_REMAINING})
    ::ShowWindow(GetDlgItem(id), SW_HIDE);
  SendMessageW(GetDlgItem(IDC_PROGRESS_BAR), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
  SetEvent(ready_.get());
  return true;
}

bool CProgressDLG::OnCancel() {
  // A second cancel while the question is open counts as handled and opens no second question.
  if (paused_)
    return true;
  // The event is reset before paused_ is set; the other way round, Report could see the pause and
  // pass a wait that is still signalled. The answer is likewise stored before paused_ is cleared,
  // so that Report cannot miss it.
  ResetEvent(answered_.get());
  paused_ = true;
  cancelled_ = ShowMessage(window_, IDS_CONFIRM_CANCEL, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
  paused_ = false;
  SetEvent(answered_.get());
  // With closing_ set the dialog ends even if the user did not confirm, because OnCloseRequested
  // has only dismissed the question.
  return cancelled_ || closing_ ? CBL_Dialog::OnCancel() : true;
}

void CProgressDLG::OnCloseRequested() {
  // Needs no atomic, as only the dialog's thread reads and writes it.
  closing_ = true;
  // The question runs inside OnCancel, which ends the dialog once it is gone.
  if (paused_)
    EnumThreadWindows(GetCurrentThreadId(), CancelIfOwnedBy, reinterpret_cast<LPARAM>(window_));
  else
    OnOK();
}
