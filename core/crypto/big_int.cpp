/*
 * Does arithmetic on integers held as a sign and 32-bit words, and builds modular powers on it.
 * Sums, products, left shifts and division work on word spans through AddMultiple and
 * SubtractMultiple. ForResult supplies the zeroed words of a result and passes on a lost validity,
 * and Normalize then strips leading zeros. Powers with an odd modulus run through
 * CQX_MontgomeryContext, those with an even one through Times and Modulo. QxBigIntModularRoot
 * takes one power for p and one for q and joins them with QxBigIntCrt.
 */
#include "core/crypto/big_int.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

using Words = std::span<uint32_t>;
using ConstWords = std::span<const uint32_t>;

// target += source * factor. The target is long enough for the sum, or the overflow is wanted lost.
void AddMultiple(Words target, ConstWords source, uint32_t factor) {
  // The carry cannot overflow: the largest product plus a full target word plus a full carry is
  // exactly 2^64 - 1.
  uint64_t carry = 0;
  for (size_t i = 0; i < target.size() && (i < source.size() || carry); ++i) {
    carry += target[i] + (i < source.size() ? uint64_t{source[i]} * factor : 0);
    target[i] = static_cast<uint32_t>(carry);
    carry >>= 32;
  }
}

// target -= source * factor. Returns whether that went below zero.
bool SubtractMultiple(Words target, ConstWords source, uint32_t factor) {
  uint64_t borrow = 0;
  for (size_t i = 0; i < target.size(); ++i) {
    borrow += i < source.size() ? uint64_t{source[i]} * factor : 0;
    const auto low = static_cast<uint32_t>(borrow);
    // The comparison must see the old word, before the subtraction wraps it. Taking 1 from 0
    // leaves 0xFFFFFFFF and a borrow of 1.
    borrow = (borrow >> 32) + (target[i] < low);
    target[i] -= low;
  }
  return borrow != 0;
}

// Takes the largest multiple of the divisor out of a window one word longer than it, and returns the factor. With the
// divisor's top bit set, the guess from the top words is at most two too high (Knuth, 4.3.1, theorem B).
uint32_t TakeQuotientWord(Words window, ConstWords divisor) {
  const uint64_t top = uint64_t{window.back()} << 32 | window[window.size() - 2];
  // When the top words are equal the quotient can reach 2^32, hence the limit.
  auto guess = static_cast<uint32_t>(std::min<uint64_t>(top / divisor.back(), UINT32_MAX));
  if (SubtractMultiple(window, divisor, guess)) {
    // A window below zero has wrapped, so its top word is nonzero. Adding the divisor back until
    // that word is 0 brings the window to a true remainder, and the carry out of the top is lost
    // on purpose.
    do {
      AddMultiple(window, divisor, 1);
      --guess;
    } while (window.back() != 0);
  }
  return guess;
}

// Squares for each exponent bit from the top and multiplies by the base where the bit is set: 5,
// binary 101, goes through b, b^2, b^4 and b^5. Both `one` and `base` must already be in the form
// that `multiply` works on.
CQX_BigInt Power(CQX_BigInt one, const CQX_BigInt& base, const CQX_BigInt& exponent, auto multiply) {
  // Returned as it is, since an exponent without words would otherwise give a valid 1.
  if (!exponent.IsValid())
    return exponent;
  CQX_BigInt result = std::move(one);
  for (size_t bit = exponent.BitCount(); bit-- > 0;) {
    result = multiply(result, result);
    if (exponent.GetBit(bit))
      result = multiply(result, base);
  }
  return result;
}

}  // namespace

CQX_BigInt::CQX_BigInt(uint32_t value) {
  // The comparison serves as the word count, so zero is stored with no words at all.
  valid_ = words_.CopyFrom({&value, value != 0});
}

CQX_BigInt::CQX_BigInt(const CQX_BigInt& other) : negative_(other.negative_) {
  valid_ = words_.CopyFrom(other.words_.Span()) && other.valid_;
}

CQX_BigInt CQX_BigInt::ForResult(size_t words, const CQX_BigInt& a, const CQX_BigInt& b) {
  CQX_BigInt result;
  // An operand that is not valid skips the allocation, and the callers' loops then have no words
  // to work on.
  result.valid_ = a.valid_ && b.valid_ && result.words_.Allocate(words);
  return result;
}

void CQX_BigInt::Normalize(bool negative) {
  while (!words_.empty() && words_.Span().back() == 0)
    words_.Truncate(words_.size() - 1);
  // Zero loses its sign, or Compare would find two zeros unequal.
  negative_ = negative && !IsZero();
}

bool CQX_BigInt::ReadPrefixed(ByteReader& reader) {
  SetBigEndian(reader.Bytes(reader.U32BE()));
  return reader.Ok() && valid_;
}

void CQX_BigInt::SetBigEndian(std::span<const uint8_t> bytes) {
  // Five bytes 01 02 03 04 05 take two words, 0x02030405 and then 0x01.
  valid_ = words_.Allocate((bytes.size() + 3) / 4);
  for (size_t i = 0; valid_ && i < bytes.size(); ++i)
    words_[i / 4] |= uint32_t{bytes[bytes.size() - 1 - i]} << (i % 4 * 8);
  Normalize(false);
}

void CQX_BigInt::GetBigEndian(std::span<uint8_t> bytes) const {
  // A span longer than the number is filled up with leading zeros.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[bytes.size() - 1 - i] = GetByte(i);
}

size_t CQX_BigInt::BitCount() const {
  return IsZero() ? 0 : (words_.size() - 1) * kWordBits + std::bit_width(words_.Span().back());
}

void CQX_BigInt::SetByte(size_t index, uint8_t value) {
  valid_ = valid_ && words_.Resize(std::max(words_.size(), index / 4 + 1));
  // XOR with the difference of old and new replaces this byte alone: 0x12 ^ (0x12 ^ 0x34) is 0x34.
  if (valid_)
    words_[index / 4] ^= static_cast<uint32_t>(GetByte(index) ^ value) << (index % 4 * 8);
  Normalize(negative_);
}

int CQX_BigInt::CompareMagnitude(const CQX_BigInt& other) const {
  for (size_t i = std::max(WordCount(), other.WordCount()); i-- > 0;) {
    if (Word(i) != other.Word(i))
      return Word(i) < other.Word(i) ? -1 : 1;
  }
  return 0;
}

int CQX_BigInt::Compare(const CQX_BigInt& other) const {
  // With unlike signs the order starts as 1 and is turned round if this number is the negative
  // one: -2 against 3 gives -1.
  const int order = negative_ == other.negative_ ? CompareMagnitude(other) : 1;
  return negative_ ? -order : order;
}

CQX_BigInt CQX_BigInt::Sum(const CQX_BigInt& other, bool other_negative) const {
  // Subtracting the smaller magnitude from the larger cannot go below zero, and the larger one
  // gives the sign: 3 + (-5) becomes 5 - 3 = 2, then -2.
  const bool is_larger = CompareMagnitude(other) >= 0;
  const ConstWords larger = (is_larger ? words_ : other.words_).Span();
  const ConstWords smaller = (is_larger ? other.words_ : words_).Span();
  CQX_BigInt sum = ForResult(larger.size() + 1, *this, other);
  AddMultiple(sum.words_, larger, 1);
  if (negative_ == other_negative)
    AddMultiple(sum.words_, smaller, 1);
  else
    SubtractMultiple(sum.words_, smaller, 1);
  sum.Normalize(is_larger ? negative_ : other_negative);
  return sum;
}

CQX_BigInt CQX_BigInt::Times(const CQX_BigInt& other) const {
  CQX_BigInt product = ForResult(WordCount() + other.WordCount(), *this, other);
  // Long multiplication: the row for word i is added i words up.
  for (size_t i = 0; product.valid_ && i < WordCount(); ++i)
    AddMultiple(product.words_.Span().subspan(i), other.words_, words_[i]);
  product.Normalize(negative_ != other.negative_);
  return product;
}

CQX_BigInt CQX_BigInt::ShiftedLeft(size_t bits) const {
  CQX_BigInt result = ForResult(WordCount() + bits / kWordBits + 1, *this, *this);
  // Whole words shift by position and the remaining bits by a factor: 40 bits are one word and a
  // factor of 256. Without the check, subspan could start beyond an empty result.
  if (result.valid_)
    AddMultiple(result.words_.Span().subspan(bits / kWordBits), words_, 1u << (bits % kWordBits));
  result.Normalize(negative_);
  return result;
}

CQX_BigInt CQX_BigInt::ShiftedRight(size_t bits) const {
  const size_t skipped = std::min(bits / kWordBits, WordCount());
  CQX_BigInt result = ForResult(WordCount() - skipped, *this, *this);
  for (size_t i = 0; i < result.words_.size(); ++i) {
    // Joining two neighbours in 64 bits also covers a shift of 0, where combining separate words
    // would need an undefined shift by 32.
    const uint64_t pair = uint64_t{Word(skipped + i + 1)} << kWordBits | Word(skipped + i);
    result.words_[i] = static_cast<uint32_t>(pair >> (bits % kWordBits));
  }
  result.Normalize(negative_);
  return result;
}

void CQX_BigInt::Divide(const CQX_BigInt& dividend, const CQX_BigInt& divisor, CQX_BigInt& quotient,
                        CQX_BigInt& remainder) {
  // A divisor that is not valid goes on, so that the results become invalid too.
  if (divisor.IsZero() && divisor.valid_)
    return;
  const size_t length = divisor.WordCount();
  // Moves the divisor's top bit to the top of its word, as TakeQuotientWord needs; a divisor of 5
  // gives 29. Scaling both numbers alike keeps the quotient, and the remainder is shifted back at
  // the end.
  const size_t shift = length * kWordBits - divisor.BitCount();
  CQX_BigInt scaled_divisor = divisor.ShiftedLeft(shift);
  scaled_divisor.Normalize(false);
  CQX_BigInt rest = ForResult(std::max(dividend.WordCount(), length) + 1, dividend, scaled_divisor);
  AddMultiple(rest.words_, dividend.words_, 1u << shift);

  CQX_BigInt whole = ForResult(rest.WordCount() - length, rest, rest);
  // Each step leaves a rest below the divisor, so the next factor fits in one word. The extra top
  // word of `rest` ensures this for the first step.
  for (size_t i = whole.words_.size(); i-- > 0;)
    whole.words_[i] = TakeQuotientWord(rest.words_.Span().subspan(i, length + 1), scaled_divisor.words_);
  rest.valid_ = whole.valid_;
  whole.Normalize(dividend.negative_);
  rest.Normalize(false);

  // Turns truncation into floor: -7 by 5 first gives -1 and rest 2, then -2 and rest 3.
  if (dividend.negative_ && !rest.IsZero()) {
    whole = whole.Minus(CQX_BigInt(1));
    rest = scaled_divisor.Minus(rest);
  }
  quotient = std::move(whole);
  remainder = rest.ShiftedRight(shift);
}

CQX_BigInt CQX_BigInt::Modulo(const CQX_BigInt& modulus) const {
  CQX_BigInt quotient, remainder;
  Divide(*this, modulus, quotient, remainder);
  return remainder;
}

CQX_MontgomeryContext::CQX_MontgomeryContext(CQX_BigInt odd_modulus) : modulus_(std::move(odd_modulus)) {
  // An odd number is its own inverse modulo 8, and each of Newton's steps doubles the bits that are right.
  const uint32_t low = modulus_.Word(0);
  uint32_t inverse = low;
  // Four steps take the correct bits from 3 to 6, 12, 24 and 48, which covers the word.
  for (size_t bits = 3; bits < CQX_BigInt::kWordBits; bits *= 2)
    inverse *= 2 - low * inverse;
  factor_ = 0 - inverse;
}

CQX_BigInt CQX_MontgomeryContext::ConvertIn(const CQX_BigInt& value) const {
  // Montgomery's form of a value is the value times 2^(32 * words of the modulus), reduced.
  return value.ShiftedLeft(modulus_.WordCount() * CQX_BigInt::kWordBits).Modulo(modulus_);
}

CQX_BigInt CQX_MontgomeryContext::Multiply(const CQX_BigInt& a, const CQX_BigInt& b) const {
  const size_t length = modulus_.WordCount();
  CQX_BigInt sum = CQX_BigInt::ForResult(2 * length + 1, a, b);
  // Each step adds the multiple of the modulus that clears one low word.
  for (size_t i = 0; sum.valid_ && i < length; ++i) {
    const Words upper = sum.words_.Span().subspan(i);
    AddMultiple(upper, b.words_, a.Word(i));
    // Must follow the line above, as it reads the low word that line has just changed.
    AddMultiple(upper, modulus_.words_, upper[0] * factor_);
  }
  CQX_BigInt result = sum.ShiftedRight(length * CQX_BigInt::kWordBits);
  // For operands below the modulus the result is less than twice the modulus, so one subtraction
  // is enough.
  return result >= modulus_ ? result.Minus(modulus_) : std::move(result);
}

CQX_BigInt QxBigIntModExp(const CQX_BigInt& base, const CQX_BigInt& exponent, const CQX_BigInt& modulus) {
  // An even number has no inverse modulo 2^32, so Montgomery's method cannot be used.
  if (modulus.IsEven()) {
    return Power(CQX_BigInt(1).Modulo(modulus), base.Modulo(modulus), exponent,
                 [&](const CQX_BigInt& a, const CQX_BigInt& b) { return a.Times(b).Modulo(modulus); });
  }
  const CQX_MontgomeryContext context(modulus);
  return context.ConvertOut(Power(context.ConvertIn(CQX_BigInt(1)), context.ConvertIn(base), exponent,
                                  [&](const CQX_BigInt& a, const CQX_BigInt& b) { return context.Multiply(a, b); }));
}

CQX_BigInt QxBigIntCrt(const CQX_BigInt& xp, const CQX_BigInt& p, const CQX_BigInt& xq, const CQX_BigInt& q,
                       const CQX_BigInt& u) {
  // With p = 5, q = 7, u = 3, xp = 3 and xq = 4 this is 3 + 5 * 3 = 18. The difference xq - xp may
  // be negative, which Modulo's floor division brings into 0 to q - 1.
  return xp.Plus(p.Times(u.Times(xq.Minus(xp)).Modulo(q)));
}

CQX_BigInt QxBigIntModularRoot(const CQX_BigInt& a, const CQX_BigInt& dp, const CQX_BigInt& dq, const CQX_BigInt& p,
                               const CQX_BigInt& q, const CQX_BigInt& u) {
  return QxBigIntCrt(QxBigIntModExp(a, dp, p), p, QxBigIntModExp(a, dq, q), q, u);
}
