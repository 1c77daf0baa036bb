#include "addin/shell/rtl_layout.h"

#include "BaseLib/src/ui/thread_hook.h"
#include "BaseLib/src/ui/window_access.h"
#include "addin/module/language.h"

namespace {

UniqueHook g_layout_hook;

LRESULT CALLBACK RtlLayoutHookProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code >= 0) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (call->message == WM_NCCREATE) MirrorWindow(call->hwnd);
    if (call->message == WM_NOTIFY && call->hwnd == GetActiveWindow()) g_layout_hook.reset();
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

void InstallRtlLayoutHook() { g_layout_hook = InstallThreadHook(WH_CALLWNDPROC, RtlLayoutHookProc); }

LRESULT CALLBACK MirroringHookProc(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_CREATEWND && wparam) MirrorWindow(reinterpret_cast<HWND>(wparam));
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

RtlLayoutScope::RtlLayoutScope() {
  if (IsRightToLeft()) InstallRtlLayoutHook();
}

RtlLayoutScope::~RtlLayoutScope() { g_layout_hook.reset(); }

UniqueHook MirrorNewWindows() { return IsRightToLeft() ? InstallThreadHook(WH_CBT, MirroringHookProc) : nullptr; }
