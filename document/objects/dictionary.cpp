/*
 * Stores a dictionary's entries as a vector of slots, searched linearly while small and through a
 * hash index once it has grown past 32 entries. Readers start from the raw value that GetElement
 * gives, and differ in whether they follow references and in what they answer for a missing key.
 * Setters end in Exchange or Append, which take ownership, attach the value and mark the
 * dictionary as modified. Code that changes slots_ must keep index_ in step, since Find asks only
 * the index once there is one.
 */
#include "document/objects/dictionary.h"

#include <initializer_list>
#include <utility>

#include "document/objects/array.h"
#include "document/objects/primitives.h"
#include "document/objects/stream.h"

namespace {

constexpr size_t kInitialCapacity = 4;
// The 33rd entry brings the index, which then stays even if removals shrink the dictionary again.
constexpr size_t kMaxSizeWithoutIndex = 32;

std::unique_ptr<VUZE_Array> NewNumberArray(std::initializer_list<float> values) {
  auto array = PDF_NewArray();
  for (const float value : values)
    array->AddNumber(value);
  return array;
}

}  // namespace

size_t VUZE_Dictionary::Find(std::string_view key) const {
  if (index_) {
    const auto found = index_->find(key);
    return found == index_->end() ? size() : found->second;
  }
  size_t position = 0;
  while (position < size() && slots_[position].key.AsView() != key)
    ++position;
  return position;
}

// The key must not be in the dictionary yet, and the object must not be null. The index would
// refuse a duplicate, so its size would never catch up with the slots and the loop below would not
// end.
void VUZE_Dictionary::Append(CQX_ByteString key, std::unique_ptr<VUZE_Object> object) {
  Attach(*object);
  if (slots_.empty())
    slots_.reserve(kInitialCapacity);
  slots_.push_back({std::move(key), std::move(object)});
  MarkModified();
  // When the index is new, the loop below enters all 33 slots; later each call enters one. The
  // index's own size is the next position to enter.
  if (!index_ && size() > kMaxSizeWithoutIndex)
    index_ = std::make_unique<decltype(index_)::element_type>();
  // The index views the keys' buffers, which stay where they are when the slots move.
  while (index_ && index_->size() < size())
    index_->emplace(slots_[index_->size()].key.AsView(), index_->size());
}

void VUZE_Dictionary::Erase(size_t position) {
  // Without an index the later slots move up and the order of insertion is kept. With one,
  // removing position 5 of 40 puts the entry from position 39 at 5.
  if (!index_) {
    slots_.erase(slots_.begin() + static_cast<ptrdiff_t>(position));
    return;
  }
  // The last entry fills the gap, so that no other position changes.
  index_->at(slots_.back().key.AsView()) = position;
  // This has to come before pop_back, because the index key views a buffer that is destroyed with
  // the slot. If the entry is itself the last one, the position written just above leaves with it.
  index_->erase(slots_[position].key.AsView());
  std::swap(slots_[position], slots_.back());
  slots_.pop_back();
}

VUZE_Object* VUZE_Dictionary::GetElement(CQX_ByteStringView key) const {
  const size_t position = Find(key);
  return position < size() ? slots_[position].value.get() : nullptr;
}

VUZE_Object* VUZE_Dictionary::GetElementValue(CQX_ByteStringView key) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetDirect() : nullptr;
}

VUZE_Dictionary* VUZE_Dictionary::GetDict(CQX_ByteStringView key) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetDict() : nullptr;
}

VUZE_Array* VUZE_Dictionary::GetArray(CQX_ByteStringView key) const {
  return ObjectCast<VUZE_Array>(GetElementValue(key));
}

VUZE_Stream* VUZE_Dictionary::GetStream(CQX_ByteStringView key) const {
  return ObjectCast<VUZE_Stream>(GetElementValue(key));
}

VUZE_Name* VUZE_Dictionary::GetNameObject(CQX_ByteStringView key) const {
  return ObjectCast<VUZE_Name>(GetElementValue(key));
}

CQX_ByteStringView VUZE_Dictionary::GetStringView(CQX_ByteStringView key) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetStringView() : CQX_ByteStringView();
}

CQX_WideString VUZE_Dictionary::GetUnicodeText(CQX_ByteStringView key) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetUnicodeText() : CQX_WideString();
}

int64_t VUZE_Dictionary::GetInteger64(CQX_ByteStringView key) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetInteger64() : 0;
}

float VUZE_Dictionary::GetNumber(CQX_ByteStringView key) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetNumber() : 0;
}

CQX_ByteString VUZE_Dictionary::GetStringOr(CQX_ByteStringView key, CQX_ByteStringView fallback) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetString() : CQX_ByteString(fallback);
}

int32_t VUZE_Dictionary::GetIntegerOr(CQX_ByteStringView key, int32_t fallback) const {
  const VUZE_Object* value = GetElement(key);
  return value ? value->GetInteger() : fallback;
}

bool VUZE_Dictionary::GetBoolean(CQX_ByteStringView key, bool fallback) const {
  const auto* value = ObjectCast<VUZE_Boolean>(GetElementValue(key));
  return value ? value->GetValue() : fallback;
}

CQX_RectF VUZE_Dictionary::GetRect(CQX_ByteStringView key) const {
  const VUZE_Array* array = GetArray(key);
  return array ? array->GetRect() : CQX_RectF();
}

CQX_AffineMatrix VUZE_Dictionary::GetMatrix(CQX_ByteStringView key) const {
  const VUZE_Array* array = GetArray(key);
  return array ? array->GetMatrix() : CQX_AffineMatrix();
}

PreciseMatrix VUZE_Dictionary::GetDecimalMatrix(CQX_ByteStringView key) const {
  const VUZE_Array* array = GetArray(key);
  return array ? array->GetDecimalMatrix() : PreciseMatrix();
}

uint32_t VUZE_Dictionary::GetRefObjNum(CQX_ByteStringView key) const {
  // GetElementValue would already have followed the reference, leaving no number to read.
  const auto* reference = ObjectCast<VUZE_Reference>(GetElement(key));
  return reference ? reference->GetRefObjNum() : 0;
}

// Replacing a value keeps the slot and its key, so the index needs no change. The answer is the
// displaced value, detached, or null if the key was new.
std::unique_ptr<VUZE_Object> VUZE_Dictionary::Exchange(CQX_ByteStringView key, std::unique_ptr<VUZE_Object> object) {
  if (!object)
    return RemoveAt(key);
  const size_t position = Find(key);
  if (position == size()) {
    CQX_ByteString own_key = key;
    // Left empty, it could be a key that exists.
    if (own_key != key)
      throw std::bad_alloc();
    Append(std::move(own_key), std::move(object));
    return nullptr;
  }
  Attach(*object);
  MarkModified();
  return Detach(std::exchange(slots_[position].value, std::move(object)));
}

// A key that exists keeps its slot and its own buffer and only gets the new value, so the last of
// several equal keys wins.
void VUZE_Dictionary::AddValue(CQX_ByteString key, std::unique_ptr<VUZE_Object> object) {
  if (object && !KeyExist(key)) {
    Append(std::move(key), std::move(object));
  } else {
    Exchange(key, std::move(object));
  }
}

void VUZE_Dictionary::SetAt(CQX_ByteStringView key, const VUZE_Object& object, VUZE_IndirectObjectStore& store) {
  // A direct value set to itself would be replaced by its own copy and destroyed while the caller
  // still refers to it.
  if (&object != GetElement(key))
    SetAt(key, ReferenceOrCopy(object, store));
}

void VUZE_Dictionary::SetAtBoolean(CQX_ByteStringView key, bool value) {
  SetAt(key, PDF_NewBoolean(value));
}

void VUZE_Dictionary::SetAtInteger64(CQX_ByteStringView key, int64_t value) {
  SetAt(key, std::make_unique<VUZE_Number>(value));
}

void VUZE_Dictionary::SetAtNumber(CQX_ByteStringView key, float value) {
  SetAt(key, std::make_unique<VUZE_Number>(value));
}

void VUZE_Dictionary::SetAtName(CQX_ByteStringView key, CQX_ByteString name) {
  SetAt(key, PDF_NewName(std::move(name)));
}

void VUZE_Dictionary::SetAtString(CQX_ByteStringView key, CQX_ByteString bytes) {
  SetAt(key, PDF_NewString(std::move(bytes)));
}

void VUZE_Dictionary::SetAtReference(CQX_ByteStringView key, VUZE_IndirectObjectStore& store, uint32_t number) {
  SetAt(key, PDF_NewReference(&store, number));
}

// A rectangle from (10, 20) to (110, 220) is stored as [10 20 110 220], the lower left corner
// first.
void VUZE_Dictionary::SetAtRect(CQX_ByteStringView key, const CQX_RectF& rect) {
  SetAt(key, NewNumberArray({rect.left, rect.bottom, rect.right, rect.top}));
}

void VUZE_Dictionary::SetAtMatrix(CQX_ByteStringView key, const CQX_AffineMatrix& matrix) {
  SetAt(key, NewNumberArray({matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f}));
}

std::unique_ptr<VUZE_Object> VUZE_Dictionary::RemoveAt(CQX_ByteStringView key) {
  const size_t position = Find(key);
  if (position == size())
    return nullptr;
  // The value is taken out first, because Erase destroys the slot or fills it with another entry.
  std::unique_ptr<VUZE_Object> removed = std::move(slots_[position].value);
  Erase(position);
  MarkModified();
  return Detach(std::move(removed));
}

// If the old key is missing, nothing changes, not even the value at the new key. Otherwise the
// value goes to the end, or into the slot that the new key already has.
void VUZE_Dictionary::ReplaceKey(CQX_ByteStringView old_key, CQX_ByteStringView new_key) {
  // The new key may view the old one's buffer.
  CQX_ByteString key = new_key;
  if (std::unique_ptr<VUZE_Object> value = RemoveAt(old_key))
    AddValue(std::move(key), std::move(value));
}

void VUZE_Dictionary::MoveAllFrom(VUZE_Dictionary& other) {
  other.MarkModified();
  MarkModified();
  // Taken first, since `other` may be one of the values that are about to be destroyed.
  auto index = std::move(other.index_);
  // The assignment destroys this dictionary's old values, so `other` must not be touched from here
  // on. The moved index stays valid, because the key buffers it views come along with the slots.
  slots_ = std::exchange(other.slots_, {});
  index_ = std::move(index);
  for (const Slot& slot : slots_)
    Attach(*slot.value);
}
