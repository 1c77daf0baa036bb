#include "baselib/lang/message_box.h"

#include <utility>

#include "baselib/ui/thread_hook.h"
#include "baselib/win/message_pump.h"
#include "baselib/win/unique_handle.h"

namespace Localization {
namespace {

// The box that this thread is about to show. Being per thread, it needs no lock.
struct PendingBox {
  const MessageBoxContext& box;
  UniqueHook hook;
};
thread_local PendingBox* pending_box = nullptr;

LRESULT CALLBACK MessageBoxCbtHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE && pending_box && pending_box->hook) {
    for (const int id : {IDYES, IDNO, IDOK, IDCANCEL}) {
      const HWND button = GetDlgItem(reinterpret_cast<HWND>(wparam), id);
      const auto text = pending_box->box.button_texts.find(id);
      if (button && text != pending_box->box.button_texts.end())
        SetWindowTextW(button, text->second.c_str());
    }
    pending_box->hook.reset();
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

DWORD WINAPI MessageBoxThreadProc(void* box) {
  return static_cast<DWORD>(RunMessageBox(*static_cast<const MessageBoxContext*>(box)));
}

}  // namespace

int RunMessageBox(const MessageBoxContext& box) {
  PendingBox pending = {box, InstallThreadHook(WH_CBT, MessageBoxCbtHook)};
  PendingBox* const outer = std::exchange(pending_box, &pending);
  const int result = MessageBoxW(box.owner, box.text.c_str(), box.caption.c_str(), box.type);
  pending_box = outer;
  return result;
}

int RunMessageBoxOnThread(const MessageBoxContext& box) {
  const UniqueHandle thread(
      CreateThread(nullptr, 0, MessageBoxThreadProc, const_cast<MessageBoxContext*>(&box), 0, nullptr));
  if (!thread)
    return 0;
  WaitPumpingMessages(thread.get());
  DWORD result = 0;
  GetExitCodeThread(thread.get(), &result);
  return static_cast<int>(result);
}

}  // namespace Localization
