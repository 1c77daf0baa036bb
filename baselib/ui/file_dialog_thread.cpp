#include "baselib/ui/file_dialog_thread.h"

#include "baselib/ui/thread_hook.h"
#include "baselib/win/message_pump.h"
#include "baselib/win/unique_handle.h"

namespace {

struct FileDialogRun {
  OPENFILENAMEW* dialog;
  BOOL(WINAPI* show)(OPENFILENAMEW*);
};

void BringToForeground(HWND window) {
  HWND foreground = GetForegroundWindow();
  if (window == foreground)
    return;
  // Only a thread that shares the foreground thread's input may take the foreground from it.
  const DWORD other_thread = GetWindowThreadProcessId(foreground, nullptr);
  AttachThreadInput(GetCurrentThreadId(), other_thread, TRUE);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window);
  AttachThreadInput(GetCurrentThreadId(), other_thread, FALSE);
}

LRESULT CALLBACK ForegroundHookProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code >= 0 && call->message == WM_SHOWWINDOW && (GetDlgItem(call->hwnd, IDCANCEL) || GetDlgItem(call->hwnd, IDOK)))
    BringToForeground(call->hwnd);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

DWORD WINAPI FileDialogThreadProc(void* parameter) {
  const auto* run = static_cast<const FileDialogRun*>(parameter);
  const UniqueHook hook = InstallThreadHook(WH_CALLWNDPROC, ForegroundHookProc);
  return run->show(run->dialog);
}

}  // namespace

bool ShowFileDialogOnThread(bool open, OPENFILENAMEW& dialog) {
  FileDialogRun run{&dialog, open ? GetOpenFileNameW : GetSaveFileNameW};
  UniqueHandle thread(CreateThread(nullptr, 0, FileDialogThreadProc, &run, 0, nullptr));
  if (!thread)
    return false;

  const bool waited = WaitPumpingMessages(thread.get());
  const DWORD error = waited ? ERROR_SUCCESS : GetLastError();
  DWORD chosen = 0;
  GetExitCodeThread(thread.get(), &chosen);
  thread.reset();
  SetLastError(error);
  return waited && chosen != 0;
}
