#pragma once

#include <windows.h>

#include <optional>

// Dispatches the calling thread's messages during a wait. A WM_QUIT taken from the queue is posted again when the
// pump is destroyed, so that the host's own loop still sees it.
class MessagePump {
 public:
  MessagePump() = default;
  MessagePump(const MessagePump&) = delete;
  MessagePump& operator=(const MessagePump&) = delete;
  ~MessagePump();

  // Takes at most one message from the queue and dispatches it, unless it is of the kind `dropped`.
  // False when the queue was empty.
  bool DispatchOne(std::optional<UINT> dropped = std::nullopt);

 private:
  std::optional<int> quit_code_;
};

// Waits for a thread or another object while the calling thread's windows stay alive. Should the pumping wait fail,
// it still waits for the object, then answers false with that failure as the last error.
bool WaitPumpingMessages(HANDLE object);
