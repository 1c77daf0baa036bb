#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/coding/arith_state.h"
#include "core/memory/heap_array.h"

// The MQ decoder of T.88, Annex E, in the conventions of Annex G. It never fails: past its data it reads 1 bits.
// Pixel loops work on a local copy, which the compiler can keep in registers.
class CJBig2_ArithDecoder {
 public:
  explicit CJBig2_ArithDecoder(std::span<const uint8_t> data);

  [[gnu::always_inline]] uint32_t Decode(JBig2ArithCtx& context) {
    const jbig2::ArithState state = jbig2::StateOf(context);
    const uint32_t mps = jbig2::MpsOf(context);
    interval_ -= state.qe;
    bool is_lps = interval_ < state.qe;
    if (code_ >> 16 < interval_) [[likely]] {
      if (interval_ & jbig2::kIntervalTopBit) [[likely]]
        return mps;
    } else {
      code_ -= interval_ << 16;
      interval_ = state.qe;
      is_lps = !is_lps;
    }
    context = is_lps ? state.after_lps : state.after_mps;
    Renormalize();
    return mps ^ uint32_t { is_lps };
  }

  // Takes the next `count` decisions in one step if all of them are 0 and none changes the context.
  bool SkipZeros(JBig2ArithCtx context, int count) {
    const int64_t rest = int64_t{interval_} - int64_t{count} * jbig2::StateOf(context).qe;
    if (jbig2::MpsOf(context) != 0 || rest < jbig2::kIntervalTopBit || code_ >> 16 >= rest)
      return false;
    interval_ = static_cast<uint32_t>(rest);
    return true;
  }

 private:
  uint32_t ByteAt(size_t ahead) const { return ahead < static_cast<size_t>(end_ - byte_) ? byte_[ahead] : 0xFF; }

  [[gnu::always_inline]] void ByteIn() {
    constexpr uint32_t kLastNonMarker = 0x8F;
    const uint32_t next = ByteAt(1);
    bits_left_ = 8;
    if (ByteAt(0) != 0xFF) {
      ++byte_;
      code_ += 0xFF00 - (next << 8);
    } else if (next <= kLastNonMarker) {
      ++byte_;
      code_ += 0xFE00 - (next << 9);
      bits_left_ = 7;
    }
  }

  [[gnu::always_inline]] void Renormalize() {
    do {
      if (bits_left_ == 0)
        ByteIn();
      interval_ <<= 1;
      code_ <<= 1;
      --bits_left_;
    } while (!(interval_ & jbig2::kIntervalTopBit));
  }

  const uint8_t* byte_;
  const uint8_t* end_;
  uint32_t code_ = 0;
  uint32_t interval_ = jbig2::kIntervalTopBit;
  int bits_left_ = 0;
};

// The contexts of one kind of integer (A.2).
class CJBig2_ArithIntDecoder {
 public:
  // Nothing for the out-of-band value.
  std::optional<int32_t> Decode(CJBig2_ArithDecoder& decoder);
  // Where the out-of-band value has no meaning, it counts as 0.
  int32_t DecodeNumber(CJBig2_ArithDecoder& decoder) { return Decode(decoder).value_or(0); }

 private:
  jbig2::IntegerContexts contexts_{};
};

// The contexts of symbol IDs (A.3).
class CJBig2_ArithIaidDecoder {
 public:
  [[nodiscard]] bool Init(int code_length) { return contexts_.Allocate(size_t{1} << code_length); }
  uint32_t Decode(CJBig2_ArithDecoder& decoder);

 private:
  HeapArray<JBig2ArithCtx> contexts_;
};
