#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/byte_reader.h"

// After NeedInput, give the remaining input again with new data behind it, and repeat the call.
enum class ProgressiveStatus { Error = 0, Done = 1, NeedInput = 2 };

// The block of input that a progressive decoder was given last. A unit of it is read through a reader of its own and
// then committed, so that it is parsed whole or not at all.
class InputWindow {
 public:
  void Set(std::span<const uint8_t> block) {
    rest_ = block;
    consumed_ = 0;
  }
  std::span<const uint8_t> Remaining() const { return rest_; }
  // Since the last Set.
  size_t Consumed() const { return consumed_; }

  ByteReader StartUnit() const { return ByteReader(rest_); }
  // False, and nothing is consumed, when the unit ran out of bytes.
  [[nodiscard]] bool Commit(const ByteReader& unit) {
    if (!unit.Ok())
      return false;
    rest_ = unit.Rest();
    consumed_ += unit.Position();
    return true;
  }

 private:
  std::span<const uint8_t> rest_;
  size_t consumed_ = 0;
};
