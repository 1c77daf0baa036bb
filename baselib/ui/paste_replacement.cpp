#include "baselib/ui/paste_replacement.h"

#include <utility>

#include "baselib/ui/thread_hook.h"
#include "baselib/ui/window_access.h"

namespace {

UniqueHook g_paste_hook;
WNDPROC g_edit_proc = nullptr;
std::wstring g_replacement;

LRESULT CALLBACK PasteSubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PASTE)
    return CallWindowProcW(g_edit_proc, window, message, wparam, lparam);
  SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(g_replacement.c_str()));
  return 0;
}

LRESULT CALLBACK PasteHookProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code >= 0 && call->message == WM_PASTE) {
    const WNDPROC previous = ReplaceWindowProc(call->hwnd, PasteSubclassProc);
    if (previous != PasteSubclassProc)
      g_edit_proc = previous;
    g_paste_hook.reset();
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

bool ReplaceNextPaste(std::wstring text) {
  g_replacement = std::move(text);
  g_paste_hook = InstallThreadHook(WH_CALLWNDPROC, PasteHookProc);
  return g_paste_hook != nullptr;
}
