#pragma once

#include <cstdint>

#include "core/memory/memory_manager.h"

// Tells whether the core heap has run short, on any thread, since the watch was made. A string that cannot be had is
// merely empty, and data that cannot be decoded merely absent; so work whose result must be complete asks this last.
class MemoryShortageWatch {
 public:
  bool HasRunShort() const { return QxGetMemoryManager()->GetShortageCount() != count_; }

 private:
  uint64_t count_ = QxGetMemoryManager()->GetShortageCount();
};
