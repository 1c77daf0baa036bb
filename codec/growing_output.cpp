#include "codec/growing_output.h"

#include <algorithm>

namespace {

constexpr size_t kMinCapacity = 256;
// An estimate may come from the file, so it is believed only this far.
constexpr size_t kMaxFirstCapacity = 10'000'000;
// Some decoders clear the room they do not use.
constexpr size_t kMaxRoom = 256 * 1024;

}  // namespace

GrowingOutput::GrowingOutput(size_t estimated_size, size_t limit)
    : max_capacity_(std::min(limit, kMaxSize) + 1),
      first_capacity_(std::clamp(estimated_size, kMinCapacity, kMaxFirstCapacity) + 1) {}

std::span<uint8_t> GrowingOutput::Room() {
  if (size_ == block_.size()) {
    const size_t capacity = std::min(std::max(size_ * 2, first_capacity_), max_capacity_);
    if (capacity == size_ || !block_.ResizeUninitialized(capacity))
      return {};
  }
  return block_.Span().subspan(size_, std::min(block_.size() - size_, kMaxRoom));
}

bool GrowingOutput::Append(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const std::span<uint8_t> room = Room();
    if (room.empty())
      return false;
    const size_t count = std::min(room.size(), bytes.size());
    std::copy_n(bytes.begin(), count, room.begin());
    Commit(count);
    bytes = bytes.subspan(count);
  }
  return true;
}

HeapBytes GrowingOutput::Take() {
  if (size_ < block_.size()) {
    block_[size_] = 0;
    // If shrinking fails the block merely stays large.
    if (size_ < block_.size() / 2)
      static_cast<void>(block_.ResizeUninitialized(size_ + 1));
  }
  block_.Truncate(size_);
  return std::move(block_);
}
