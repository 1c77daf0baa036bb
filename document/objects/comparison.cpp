/*
 * Decides whether two objects have the same content. VUZE_Object::IsIdentical enters AreIdentical
 * at depth 0, which chooses by kind and is called again for the members of arrays and
 * dictionaries. Two references are compared by their numbers alone; a reference is followed only
 * when the other side is of another kind. What lies too deep counts as different.
 */
#include <algorithm>
#include <array>
#include <bit>

#include "document/objects/objects.h"

namespace {

// Two cycles whose references never meet would be followed for ever.
constexpr int kMaxDepth = 256;
constexpr int64_t kPieceSize = 1024;

bool AreIdentical(const VUZE_Object* a, const VUZE_Object* b, int depth);

bool NumbersEqual(const VUZE_Number& a, const VUZE_Number& b) {
  if (a.IsInteger() != b.IsInteger())
    return false;
  if (a.IsInteger())
    return a.GetInteger64() == b.GetInteger64();
  return std::bit_cast<uint32_t>(a.GetNumber()) == std::bit_cast<uint32_t>(b.GetNumber());
}

bool ArraysEqual(const VUZE_Array& a, const VUZE_Array& b, int depth) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!AreIdentical(a.GetElement(i), b.GetElement(i), depth + 1))
      return false;
  }
  return true;
}

// With equal sizes and unique keys it is enough to find each key of a in b, whatever the order. A
// key that b lacks gives null, which AreIdentical takes as different.
bool DictionariesEqual(const VUZE_Dictionary& a, const VUZE_Dictionary& b, int depth) {
  if (a.size() != b.size())
    return false;
  for (const auto& [key, value] : a) {
    if (!AreIdentical(value, b.GetElement(key), depth + 1))
      return false;
  }
  return true;
}

bool DataEqual(const VUZE_Stream& a, const VUZE_Stream& b) {
  const int64_t size = a.GetRawSize();
  if (size != b.GetRawSize())
    return false;
  const StreamFileRange* range_a = a.GetFileRange();
  const StreamFileRange* range_b = b.GetFileRange();
  if (range_a && range_b && range_a->file == range_b->file && range_a->offset == range_b->offset)
    return true;

  // Whole pieces are compared even when the last is short, so the unread tails must match. Of 2500
  // bytes the third read fills 452; the other 572 still hold the second piece, already found
  // equal. If the only piece is short, its tail is the initial zeros.
  std::array<uint8_t, kPieceSize> piece_a{};
  std::array<uint8_t, kPieceSize> piece_b{};
  for (int64_t offset = 0; offset < size; offset += kPieceSize) {
    const auto count = static_cast<size_t>(std::min(kPieceSize, size - offset));
    if (!a.ReadRawData(offset, {piece_a.data(), count}) || !b.ReadRawData(offset, {piece_b.data(), count}) ||
        piece_a != piece_b)
      return false;
  }
  return true;
}

bool ReferencesEqual(const VUZE_Reference& a, const VUZE_Reference& b) {
  return a.GetRefObjNum() == b.GetRefObjNum() && a.GetRefGenNum() == b.GetRefGenNum();
}

bool AreIdentical(const VUZE_Object* a, const VUZE_Object* b, int depth) {
  if (!b || depth > kMaxDepth)
    return false;
  // This makes a direct value equal to a reference to the same value: the number 12 against a
  // reference to an object that is 12 ends as number against number.
  if (a->GetKind() != b->GetKind()) {
    a = a->GetDirect();
    b = b->GetDirect();
    if (!a || !b || a->GetKind() != b->GetKind())
      return false;
  }
  if (a == b)
    return true;
  switch (a->GetKind()) {
    case ObjectKind::Boolean:
      return a->GetInteger() == b->GetInteger();
    case ObjectKind::Number:
      return NumbersEqual(*a->As<VUZE_Number>(), *b->As<VUZE_Number>());
    case ObjectKind::String:
    case ObjectKind::Name:
      return a->GetStringView() == b->GetStringView();
    case ObjectKind::Array:
      return ArraysEqual(*a->AsArray(), *b->AsArray(), depth);
    case ObjectKind::Dictionary:
      return DictionariesEqual(*a->GetDict(), *b->GetDict(), depth);
    case ObjectKind::Stream:
      // The bytes are compared as stored, so equal content under different filters is not
      // identical.
      return DictionariesEqual(*a->GetDict(), *b->GetDict(), depth) && DataEqual(*a->AsStream(), *b->AsStream());
    case ObjectKind::Reference:
      return ReferencesEqual(*a->As<VUZE_Reference>(), *b->As<VUZE_Reference>());
    case ObjectKind::Null:
    case ObjectKind::None:
      break;
  }
  return true;
}

}  // namespace

bool VUZE_Object::IsIdentical(const VUZE_Object* other) const {
  return AreIdentical(this, other, 0);
}
