#pragma once

#include <cstdint>

// A place in a map or list during a walk; null once the walk is over.
using QxPosition = void*;

// Containers that are walked by index use the one-based number as the position.
inline QxPosition PositionOfIndex(int index, int count) {
  return index < count ? reinterpret_cast<QxPosition>(static_cast<uintptr_t>(index) + 1) : nullptr;
}

inline int IndexOfPosition(QxPosition position) {
  return static_cast<int>(reinterpret_cast<uintptr_t>(position)) - 1;
}
