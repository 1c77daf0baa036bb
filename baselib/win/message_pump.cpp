#include "baselib/win/message_pump.h"

namespace {

// QS_ALLINPUT with touch and pointer input, whichever Windows version the headers are set to.
constexpr DWORD kAnyInput = 0x1CFF;

}  // namespace

MessagePump::~MessagePump() {
  if (quit_code_)
    PostQuitMessage(*quit_code_);
}

bool MessagePump::DispatchOne(std::optional<UINT> dropped) {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    return false;
  if (message.message == WM_QUIT) {
    quit_code_ = static_cast<int>(message.wParam);
  } else if (message.message != dropped) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

bool WaitPumpingMessages(HANDLE object) {
  MessagePump pump;
  DWORD result;
  while ((result = MsgWaitForMultipleObjectsEx(1, &object, INFINITE, kAnyInput, MWMO_INPUTAVAILABLE)) ==
         WAIT_OBJECT_0 + 1)
    pump.DispatchOne();
  if (result != WAIT_FAILED)
    return true;
  const DWORD error = GetLastError();
  WaitForSingleObject(object, INFINITE);
  SetLastError(error);
  return false;
}
