/*
 * Mirrors new windows for right-to-left languages through a hook on the calling thread.
 * RtlLayoutScope keeps its hook in one global, because the hook procedure has to remove it itself;
 * scopes must therefore not overlap.
 */
#include "addin/shell/rtl_layout.h"

#include "addin/module/language.h"
#include "baselib/ui/property_sheet.h"
#include "baselib/ui/thread_hook.h"

namespace {

UniqueHook g_layout_hook;

LRESULT CALLBACK RtlLayoutHookProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  // The first WM_NOTIFY to the active window shows that the dialog is up. With a negative code the
  // message must not be examined, so that test comes first.
  if (code >= 0 && call->message == WM_NOTIFY && call->hwnd == GetActiveWindow())
    g_layout_hook.reset();
  return CBL_PropertySheet::RtlHookProc(code, wparam, lparam);
}

void InstallRtlLayoutHook() {
  g_layout_hook = InstallThreadHook(WH_CALLWNDPROC, RtlLayoutHookProc);
}

}  // namespace

RtlLayoutScope::RtlLayoutScope() {
  if (IsRightToLeft())
    InstallRtlLayoutHook();
}

RtlLayoutScope::~RtlLayoutScope() {
  g_layout_hook.reset();
}

UniqueHook MirrorNewWindows() {
  return IsRightToLeft() ? InstallThreadHook(WH_CALLWNDPROC, CBL_PropertySheet::RtlHookProc) : nullptr;
}
