#pragma once

#include <cstdint>
#include <utility>

#include "core/memory/object.h"

// A copy-on-write reference, one pointer wide and null by default. Copies share the payload; a writer gets its own
// through GetWritable. The count is not atomic, so a payload and its references belong to one thread at a time.
template <class T>
class CQX_CountRef {
 public:
  CQX_CountRef() = default;
  CQX_CountRef(const CQX_CountRef& other) noexcept : counted_(other.counted_) {
    if (counted_)
      ++counted_->references;
  }
  CQX_CountRef(CQX_CountRef&& other) noexcept : counted_(std::exchange(other.counted_, nullptr)) {}
  CQX_CountRef& operator=(CQX_CountRef other) noexcept {
    std::swap(counted_, other.counted_);
    return *this;
  }
  ~CQX_CountRef() { Release(); }

  // Whether both refer to the very same payload.
  bool operator==(const CQX_CountRef&) const = default;
  explicit operator bool() const { return counted_ != nullptr; }
  bool IsShared() const { return counted_ && counted_->references > 1; }

  const T* Get() const { return counted_ ? &counted_->payload : nullptr; }
  const T* operator->() const { return &counted_->payload; }
  const T& operator*() const { return counted_->payload; }

  // The payload, made with its defaults when there is none and copied first when it is shared.
  T& GetWritable() {
    if (!counted_)
      return Emplace();
    return IsShared() ? Emplace(counted_->payload) : counted_->payload;
  }

  // Refers to a new payload made from the arguments.
  template <class... Args>
  T& Emplace(Args&&... args) {
    CountedObj* fresh = new CountedObj(std::forward<Args>(args)...);
    Release();
    counted_ = fresh;
    return fresh->payload;
  }

  void Release() {
    CountedObj* counted = std::exchange(counted_, nullptr);
    if (counted && --counted->references == 0)
      delete counted;
  }

 private:
  struct CountedObj : CQX_Object {
    template <class... Args>
    explicit CountedObj(Args&&... args) : payload(std::forward<Args>(args)...) {}

    T payload;
    int32_t references = 1;
  };

  CountedObj* counted_ = nullptr;
};
