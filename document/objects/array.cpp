/*
 * Implements reading and editing of a PDF array whose elements it owns. Readers check the index
 * and then let the element resolve itself, with null, zero or an empty value for what is absent.
 * Edits come down to InsertAt, Exchange and RemoveAt, which keep three things in step: the
 * element's tie to the array through Attach and Detach, the vector without null entries, and the
 * modified mark.
 */
#include "document/objects/array.h"

#include <array>
#include <utility>

#include "document/objects/primitives.h"
#include "document/objects/stream.h"

// A negative index becomes a huge size_t, so this one comparison covers both ends.
VUZE_Object* VUZE_Array::GetElementValue(size_t index) const {
  return index < size() ? elements_[index]->GetDirect() : nullptr;
}

VUZE_Dictionary* VUZE_Array::GetDictAt(size_t index) const {
  return index < size() ? elements_[index]->GetDict() : nullptr;
}

VUZE_Array* VUZE_Array::GetArrayAt(size_t index) const {
  return ObjectCast<VUZE_Array>(GetElementValue(index));
}

VUZE_Stream* VUZE_Array::GetStreamAt(size_t index) const {
  return ObjectCast<VUZE_Stream>(GetElementValue(index));
}

int32_t VUZE_Array::GetIntegerAt(size_t index) const {
  return index < size() ? elements_[index]->GetInteger() : 0;
}

float VUZE_Array::GetNumberAt(size_t index) const {
  return index < size() ? elements_[index]->GetNumber() : 0;
}

CQX_ByteString VUZE_Array::GetStringAt(size_t index) const {
  return index < size() ? elements_[index]->GetString() : CQX_ByteString();
}

// The view owns no text, unlike GetStringAt's answer, so use it before the element is changed or
// removed.
CQX_ByteStringView VUZE_Array::GetStringViewAt(size_t index) const {
  return index < size() ? elements_[index]->GetStringView() : CQX_ByteStringView();
}

CQX_RectF VUZE_Array::GetRect() const {
  return size() < 4 ? CQX_RectF() : GetRectWithZeros();
}

// An array of 10, 20 and 30 gives the corners (10, 20) and (30, 0), because GetNumberAt answers 0
// past the end.
CQX_RectF VUZE_Array::GetRectWithZeros() const {
  return CQX_RectF::FromCorners(GetNumberAt(0), GetNumberAt(1), GetNumberAt(2), GetNumberAt(3));
}

CQX_AffineMatrix VUZE_Array::GetMatrix() const {
  if (size() < 4)
    return {};
  // Four elements 2, 0, 0, 2 give a scaling by 2 with no shift, the last two terms being read as
  // 0.
  return {GetNumberAt(0), GetNumberAt(1), GetNumberAt(2), GetNumberAt(3), GetNumberAt(4), GetNumberAt(5)};
}

PreciseMatrix VUZE_Array::GetDecimalMatrix() const {
  if (size() < 4)
    return {};
  std::array<double, 6> terms{};
  for (size_t i = 0; i < terms.size(); ++i) {
    // A missing element and one that is not a number both fail the cast and count as 0.
    const auto* number = ObjectCast<VUZE_Number>(GetElementValue(i));
    terms[i] = number ? number->GetDecimal() : 0;
  }
  return {terms[0], terms[1], terms[2], terms[3], terms[4], terms[5]};
}

// An index equal to the size appends. An object refused for its index is destroyed on return, as
// the array has taken ownership of it.
void VUZE_Array::InsertAt(size_t index, std::unique_ptr<VUZE_Object> object) {
  if (!object || index > size())
    return;
  // Attach needs the object before the move below empties the pointer.
  Attach(*object);
  elements_.insert(elements_.begin() + static_cast<ptrdiff_t>(index), std::move(object));
  MarkModified();
}

void VUZE_Array::SetAt(size_t index, std::unique_ptr<VUZE_Object> object) {
  // The element that was there comes back from Exchange and is destroyed at once.
  Exchange(index, std::move(object));
}

void VUZE_Array::InsertAt(size_t index, const VUZE_Object& object, VUZE_IndirectObjectStore& store) {
  InsertAt(index, ReferenceOrCopy(object, store));
}

void VUZE_Array::SetAt(size_t index, const VUZE_Object& object, VUZE_IndirectObjectStore& store) {
  // Setting an element to itself must do nothing: a direct one would be replaced by its copy and
  // destroyed, leaving the caller's reference dangling.
  if (&object != GetElement(index))
    SetAt(index, ReferenceOrCopy(object, store));
}

void VUZE_Array::AddInteger(int32_t value) {
  Add(std::make_unique<VUZE_Number>(value));
}
void VUZE_Array::AddNumber(float value) {
  Add(std::make_unique<VUZE_Number>(value));
}
void VUZE_Array::AddName(CQX_ByteString name) {
  Add(PDF_NewName(std::move(name)));
}
void VUZE_Array::AddReference(VUZE_IndirectObjectStore& store, uint32_t number) {
  Add(PDF_NewReference(&store, number));
}

std::unique_ptr<VUZE_Object> VUZE_Array::RemoveAt(size_t index) {
  if (index >= size())
    return nullptr;
  std::unique_ptr<VUZE_Object> removed = std::move(elements_[index]);
  // The move left a null in the slot, so it must be erased to keep the promise of no null
  // elements. Later elements move down by one.
  elements_.erase(elements_.begin() + static_cast<ptrdiff_t>(index));
  MarkModified();
  return Detach(std::move(removed));
}

// The other elements keep their places. A null object or a bad index changes nothing and answers
// null, just as if there had been no element.
std::unique_ptr<VUZE_Object> VUZE_Array::Exchange(size_t index, std::unique_ptr<VUZE_Object> object) {
  if (!object || index >= size())
    return nullptr;
  Attach(*object);
  MarkModified();
  return Detach(std::exchange(elements_[index], std::move(object)));
}

std::unique_ptr<VUZE_Array> PDF_NewIntegerArray(std::span<const int32_t> values) {
  auto array = PDF_NewArray();
  for (const int32_t value : values)
    array->AddInteger(value);
  return array;
}
