/*
 * Implements the stream interface once for different kinds of storage. Public calls take the lock,
 * translate offsets from the window to the storage, check them, and then call the three private
 * storage methods of the derived class. The position is kept as a storage offset, and the window's
 * start is added or subtracted at the border. Public methods call each other with the lock held,
 * so the mutex must be recursive.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/io/stream.h"
#include "core/memory/allocator.h"
#include "core/memory/checked_integer.h"
#include "core/platform/mutex.h"

// What file and memory streams share: the lock, the reference count, the position and the window. `Stream` is the
// final class, made with QxNewWithAllocator, and supplies the storage. It is always called with the lock held.
template <class Stream, class Interface>
class WindowedStream : public Interface, public CQX_LockObject {
 public:
  explicit WindowedStream(IQX_Allocator* allocator) : allocator_(allocator) {}

  IQX_FileStream* Retain() override {
    const CQX_MutexGuard guard(*this);
    ++references_;
    return this;
  }

  void Release() override {
    // The lock was given up when DropReference returned. It must be, because the mutex is part of
    // the object destroyed here. The cast names the final class, the type that the object was made
    // with.
    if (DropReference())
      QxDeleteWithAllocator(static_cast<Stream*>(this), allocator_);
  }

  int64_t GetSize() override {
    const CQX_MutexGuard guard(*this);
    return window_ ? window_->size : StorageSize();
  }

  int64_t GetPosition() override {
    const CQX_MutexGuard guard(*this);
    return position_ - Origin();
  }

  bool IsEOF() override {
    const CQX_MutexGuard guard(*this);
    return GetPosition() >= GetSize();
  }

  int64_t SetPosition(int64_t position) override {
    const CQX_MutexGuard guard(*this);
    // A position equal to the size is accepted and means the end of the data.
    if (position < 0 || position > GetSize())
      return kInvalidStreamPosition;
    position_ = Origin() + position;
    return position;
  }

  bool SetWindow(int64_t offset, int64_t size) override {
    const CQX_MutexGuard guard(*this);
    // Checked against the whole storage and not the current window, so a new window never nests in
    // the old one.
    if (!RangeFits(offset, size, StorageSize()))
      return false;
    window_ = Window{offset, size};
    position_ = offset;
    return true;
  }

  void ClearWindow() override {
    const CQX_MutexGuard guard(*this);
    // The position keeps its place in the storage: 10 in a window that starts at 100 becomes 110.
    window_.reset();
  }

  size_t ReadBlock(void* buffer, size_t size) override {
    const CQX_MutexGuard guard(*this);
    const int64_t remaining = GetSize() - GetPosition();
    // The position can lie beyond the window, since writes are not bounded by it. With a window of
    // 50 bytes at 100, writing 20 at offset 40 leaves the position at 60, so 10 too far, and
    // nothing is read.
    if (!buffer || remaining <= 0)
      return 0;
    const size_t read = ReadStorage(buffer, position_, std::min(size, static_cast<size_t>(remaining)));
    position_ += static_cast<int64_t>(read);
    return read;
  }

  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    const CQX_MutexGuard guard(*this);
    if (size == 0)
      return Stream::kAcceptsEmptyBlocks;
    if (!buffer || !RangeFits(offset, size, GetSize()))
      return false;
    // The position moves to the offset even if the storage then delivers too little; a refused
    // request leaves it alone.
    position_ = Origin() + offset;
    const size_t read = ReadStorage(buffer, position_, size);
    position_ += static_cast<int64_t>(read);
    return read == size;
  }

  // The window does not bound a write.
  bool WriteBlock(const void* data, int64_t offset, size_t size) override {
    const CQX_MutexGuard guard(*this);
    if (size == 0)
      return Stream::kAcceptsEmptyBlocks;
    const CheckedInt64 end = CheckedInt64(offset) + Origin() + size;
    // The storage is called last, once the other tests have passed, and the position moves only
    // after it succeeds.
    if (!data || offset < 0 || !end.IsValid() || !WriteStorage(data, Origin() + offset, size))
      return false;
    position_ = end.Value();
    return true;
  }

  bool WriteBlock(const void* data, size_t size) override {
    const CQX_MutexGuard guard(*this);
    // Holding the lock over both the size and the write keeps two appending threads from getting
    // the same offset.
    return WriteBlock(data, GetSize(), size);
  }

 protected:
  IQX_Allocator* GetAllocator() const { return allocator_; }

  // For a derived class that has replaced its storage. It takes no lock, so the caller must hold
  // it.
  void Rewind() {
    window_.reset();
    position_ = 0;
  }

 private:
  struct Window {
    int64_t offset;
    int64_t size;
  };

  virtual int64_t StorageSize() const = 0;
  // The range lies inside the storage.
  virtual size_t ReadStorage(void* buffer, int64_t offset, size_t size) = 0;
  // Unlike a read, the range may reach or start past the end, and the storage has to grow to hold
  // it. True only when all the bytes were stored.
  virtual bool WriteStorage(const void* data, int64_t offset, size_t size) = 0;

  int64_t Origin() const { return window_ ? window_->offset : 0; }

  bool DropReference() {
    const CQX_MutexGuard guard(*this);
    return --references_ == 0;
  }

  IQX_Allocator* allocator_;
  // The first reference belongs to whoever created the stream.
  uint32_t references_ = 1;
  // Counted from the start of the storage, not of the window.
  int64_t position_ = 0;
  std::optional<Window> window_;
};
