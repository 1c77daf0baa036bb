#pragma once

#include <new>

// Runs work that uses throwing containers, ours or a dependency's. When memory fails, the answer is the result type's
// default: false, null or nothing.
template <class Work>
auto UnlessOutOfMemory(Work work) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    return {};
  }
}
