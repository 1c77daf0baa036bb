#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/io/byte_reader.h"
#include "core/memory/heap_array.h"

// A signed integer of any size, as a value. When memory is short a result is not valid, and neither is anything
// computed from it, so a calculation needs one check at its end.
class CQX_BigInt {
 public:
  CQX_BigInt() = default;
  explicit CQX_BigInt(uint32_t value);
  CQX_BigInt(const CQX_BigInt& other);
  CQX_BigInt(CQX_BigInt&&) = default;
  CQX_BigInt& operator=(const CQX_BigInt& other) { return *this = CQX_BigInt(other); }
  CQX_BigInt& operator=(CQX_BigInt&&) = default;

  static CQX_BigInt Power2(size_t bits) { return CQX_BigInt(1).ShiftedLeft(bits); }

  // Reads a big-endian 32-bit byte count and that many big-endian bytes. False when the field is cut short.
  [[nodiscard]] bool ReadPrefixed(ByteReader& reader);
  void SetBigEndian(std::span<const uint8_t> bytes);
  // Fills `bytes` with the low bytes of the magnitude.
  void GetBigEndian(std::span<uint8_t> bytes) const;

  // Of the magnitude; all are 0 for zero.
  size_t WordCount() const { return words_.size(); }
  size_t BitCount() const;
  size_t ByteCount() const { return (BitCount() + 7) / 8; }
  // Counted from the least significant; 0 beyond the length.
  bool GetBit(size_t index) const { return Word(index / kWordBits) >> (index % kWordBits) & 1; }
  uint8_t GetByte(size_t index) const { return static_cast<uint8_t>(Word(index / 4) >> (index % 4 * 8)); }
  void SetByte(size_t index, uint8_t value);

  [[nodiscard]] bool IsValid() const { return valid_; }
  bool IsZero() const { return words_.empty(); }
  bool IsOdd() const { return GetBit(0); }
  bool IsEven() const { return !IsOdd(); }
  bool IsNegative() const { return negative_; }

  // -1, 0 or 1.
  int Compare(const CQX_BigInt& other) const;
  int CompareMagnitude(const CQX_BigInt& other) const;
  // A number that is not valid equals nothing.
  bool operator==(const CQX_BigInt& other) const { return valid_ && other.valid_ && Compare(other) == 0; }
  bool operator>=(const CQX_BigInt& other) const { return Compare(other) >= 0; }

  CQX_BigInt Plus(const CQX_BigInt& other) const { return Sum(other, other.negative_); }
  CQX_BigInt Minus(const CQX_BigInt& other) const { return Sum(other, !other.negative_); }
  CQX_BigInt Times(const CQX_BigInt& other) const;
  CQX_BigInt ShiftedLeft(size_t bits) const;
  // Floor division by the divisor's magnitude, so the remainder is never negative. A divisor of zero changes nothing.
  static void Divide(const CQX_BigInt& dividend, const CQX_BigInt& divisor, CQX_BigInt& quotient,
                     CQX_BigInt& remainder);
  CQX_BigInt Modulo(const CQX_BigInt& modulus) const;

 private:
  friend class CQX_MontgomeryContext;
  static constexpr size_t kWordBits = 32;

  // Zeroed words for a result of the two; none, and not valid, when that cannot be had.
  static CQX_BigInt ForResult(size_t words, const CQX_BigInt& a, const CQX_BigInt& b);
  uint32_t Word(size_t index) const { return index < words_.size() ? words_[index] : 0; }
  void Normalize(bool negative);
  CQX_BigInt Sum(const CQX_BigInt& other, bool other_negative) const;
  CQX_BigInt ShiftedRight(size_t bits) const;

  // Least significant first; the top one is never zero.
  HeapArray<uint32_t> words_;
  bool negative_ = false;
  bool valid_ = true;
};

// Multiplication modulo one odd number without division. Its operands are first converted into Montgomery's form.
class CQX_MontgomeryContext {
 public:
  explicit CQX_MontgomeryContext(CQX_BigInt odd_modulus);

  CQX_BigInt ConvertIn(const CQX_BigInt& value) const;
  CQX_BigInt ConvertOut(const CQX_BigInt& value) const { return Multiply(value, CQX_BigInt(1)); }
  CQX_BigInt Multiply(const CQX_BigInt& a, const CQX_BigInt& b) const;

 private:
  CQX_BigInt modulus_;
  // -1 / modulus, modulo 2^32.
  uint32_t factor_ = 0;
};

// The exponent is not negative and the modulus is positive.
CQX_BigInt QxBigIntModExp(const CQX_BigInt& base, const CQX_BigInt& exponent, const CQX_BigInt& modulus);
// The number below p * q that is xp modulo p and xq modulo q, where u is 1 / p modulo q.
CQX_BigInt QxBigIntCrt(const CQX_BigInt& xp, const CQX_BigInt& p, const CQX_BigInt& xq, const CQX_BigInt& q,
                       const CQX_BigInt& u);
// The number that is a^dp modulo p and a^dq modulo q.
CQX_BigInt QxBigIntModularRoot(const CQX_BigInt& a, const CQX_BigInt& dp, const CQX_BigInt& dq, const CQX_BigInt& p,
                               const CQX_BigInt& q, const CQX_BigInt& u);
