#pragma once

#include "baselib/win/unique_handle.h"

// In a right-to-left language, mirrors the windows that this thread creates until the next dialog is up, or at the
// latest until the end of the scope, so that the host's later windows are left alone. Otherwise it does nothing.
class RtlLayoutScope {
 public:
  RtlLayoutScope();
  ~RtlLayoutScope();
  RtlLayoutScope(const RtlLayoutScope&) = delete;
  RtlLayoutScope& operator=(const RtlLayoutScope&) = delete;
};

// In a right-to-left language, mirrors every window that this thread creates while the result lives.
[[nodiscard]] UniqueHook MirrorNewWindows();
