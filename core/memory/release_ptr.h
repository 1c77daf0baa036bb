#pragma once

#include <memory>

struct Releaser {
  template <class T>
  void operator()(T* object) const {
    object->Release();
  }
};

// Owns one reference to an object that is given up through its Release().
template <class T>
using ReleasePtr = std::unique_ptr<T, Releaser>;
