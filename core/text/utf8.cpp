#include "core/text/utf8.h"

#include <bit>
#include <utility>

namespace {

constexpr int kBitsPerContinuation = 6;
constexpr uint8_t kContinuationMark = 0x80;
constexpr uint8_t kContinuationBits = 0x3F;
constexpr int kLongestSequence = 6;

}  // namespace

void CQX_Utf8Builder::AppendChar(QxWChar unit) {
  if (const QxWChar high = std::exchange(pending_high_, 0)) {
    if (IsLowSurrogate(unit))
      return AppendCodePoint(CombineSurrogates(high, unit));
    AppendCodePoint(kReplacementCharacter);
  }
  if (IsHighSurrogate(unit))
    pending_high_ = unit;
  else
    AppendCodePoint(unit);
}

void CQX_Utf8Builder::AppendText(CQX_WideStringView text) {
  for (const QxWChar unit : text)
    AppendChar(unit);
}

void CQX_Utf8Builder::AppendCodePoint(char32_t code_point) {
  static constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  int continuations = (code_point >= 0x80) + (code_point >= 0x800) + (code_point >= kFirstSupplementaryCodePoint);
  AppendByte(static_cast<uint8_t>(kLeadMarks[continuations] | code_point >> continuations * kBitsPerContinuation));
  while (continuations-- > 0)
    AppendByte(kContinuationMark | (code_point >> continuations * kBitsPerContinuation & kContinuationBits));
}

void CQX_Utf8Decoder::Input(uint8_t byte) {
  const int leading_ones = std::countl_one(byte);
  if (leading_ones == 0) {
    expected_ = 0;
    output_.AppendChar(byte);
  } else if (leading_ones == 1 && expected_ > 0) {
    code_point_ = code_point_ << kBitsPerContinuation | (byte & kContinuationBits);
    if (--expected_ == 0)
      AppendCodePoint(code_point_ ? code_point_ : kReplacementCharacter);
  } else if (leading_ones > 1 && leading_ones <= kLongestSequence) {
    expected_ = leading_ones - 1;
    code_point_ = byte & 0x7F >> leading_ones;
  }
}

void CQX_Utf8Decoder::Input(CQX_ByteStringView bytes) {
  for (const uint8_t byte : bytes.Bytes())
    Input(byte);
}

void CQX_Utf8Decoder::AppendCodePoint(uint32_t code_point) {
  if (code_point < kFirstSupplementaryCodePoint) {
    output_.AppendChar(static_cast<QxWChar>(code_point));
  } else if (code_point <= kMaxCodePoint) {
    output_.AppendChar(HighSurrogateOf(code_point));
    output_.AppendChar(LowSurrogateOf(code_point));
  }
}

void CQX_Utf8Decoder::Clear() {
  expected_ = 0;
  output_.Clear();
}

CQX_ByteString QxUtf16ToUtf8(const QxWChar* text, int length) {
  CQX_Utf8Builder builder;
  builder.AppendText({text, length});
  return builder.Ok() ? builder.GetByteStringView() : CQX_ByteStringView();
}

void QxUtf16ToUtf8(const QxWChar* text, int length, CQX_ArenaByteString& result, IQX_Allocator* allocator) {
  result.Set(QxUtf16ToUtf8(text, length), allocator);
}
