/*
 * Keeps the numbered objects of a document, has the parser read them at first use and hands out
 * plain pointers to objects that it owns. A slot is missing or null while its object is not
 * loaded; otherwise it holds a live object or one marked as deleted, which stays there so that it
 * is not read again. Parsed and added objects both come in through Enter. Methods call each other
 * with the lock held, so it must be a lock that the same thread can take again.
 */
#include "document/objects/indirect_object_store.h"

#include <algorithm>
#include <utility>

#include "document/objects/primitives.h"
#include "document/objects/traversal.h"

namespace {

// Bounds the stack on a chain of object streams, or of lengths, that each need the next.
constexpr size_t kMaxNestedLoads = 65;

bool IsDeleted(const VUZE_Object& object) {
  return object.GetObjNum() == kDeletedObjectNumber;
}

// Puts `replacement` where `member` is, and answers the member.
std::unique_ptr<VUZE_Object> ExchangeInParent(const VUZE_Object& member, size_t position,
                                              std::unique_ptr<VUZE_Object> replacement) {
  // The position is only a first guess for arrays and is not used for dictionaries. Where it
  // misses, the search from 0 relies on the member being in its parent array, as the loop has no
  // other end.
  if (auto* array = ObjectCast<VUZE_Array>(member.GetParent())) {
    size_t index = array->GetElement(position) == &member ? position : 0;
    while (array->GetElement(index) != &member)
      ++index;
    return array->Exchange(index, std::move(replacement));
  }
  if (auto* dictionary = ObjectCast<VUZE_Dictionary>(member.GetParent())) {
    for (const auto& [key, value] : *dictionary) {
      if (value == &member)
        return dictionary->Exchange(key, std::move(replacement));
    }
  }
  return nullptr;
}

}  // namespace

// Starting from the file's last number keeps new objects clear of those not loaded yet: if it is
// 40, the first object added gets 41.
VUZE_IndirectObjectStore::VUZE_IndirectObjectStore(IPDF_DocParser* parser)
    : parser_(parser), last_number_(parser ? parser->GetLastObjNum() : 0) {}

VUZE_Object* VUZE_IndirectObjectStore::GetIndirectObject(uint32_t number, const VUZE_Dictionary* parent_dictionary) {
  if (number == 0)
    return nullptr;
  const CQX_MutexGuard lock(*this);
  const auto* slot = objects_.Find(number);
  if (!slot || !*slot)
    return Load(number, parent_dictionary);
  return IsDeleted(**slot) ? nullptr : slot->get();
}

VUZE_Object* VUZE_IndirectObjectStore::Load(uint32_t number, const VUZE_Dictionary* parent_dictionary) {
  // An object that needs itself in order to be read has to do without.
  if (!parser_ || loading_.size() >= kMaxNestedLoads || std::ranges::find(loading_, number) != loading_.end())
    return nullptr;
  loading_.push_back(number);
  std::unique_ptr<VUZE_Object> object =
      parser_->ParseIndirectObject(this, number, {.parent_dictionary = parent_dictionary});
  loading_.pop_back();
  return object ? Enter(number, std::move(object), /*modified=*/false) : nullptr;
}

VUZE_Object* VUZE_IndirectObjectStore::Enter(uint32_t number, std::unique_ptr<VUZE_Object> object, bool modified) {
  object->number_ = number;
  object->modified_ = modified;
  last_number_ = std::max(last_number_, number);
  if (new_numbers_)
    new_numbers_->push_back(number);
  // An object that the slot held before is destroyed here.
  return (objects_[number] = std::move(object)).get();
}

VUZE_Object* VUZE_IndirectObjectStore::FindLoadedObject(uint32_t number) const {
  const CQX_MutexGuard lock(*this);
  const auto* slot = objects_.Find(number);
  return slot && *slot && !IsDeleted(**slot) ? slot->get() : nullptr;
}

// Does not load the object. The parser may therefore answer a dictionary for what turns out to be
// a stream once it is loaded.
ObjectKind VUZE_IndirectObjectStore::GetIndirectType(uint32_t number) {
  const CQX_MutexGuard lock(*this);
  const auto* slot = objects_.Find(number);
  if (slot && *slot)
    return (*slot)->GetKind();
  return parser_ ? parser_->ParseIndirectKind(number) : ObjectKind::None;
}

uint32_t VUZE_IndirectObjectStore::AddIndirectObject(std::unique_ptr<VUZE_Object> object) {
  if (!object)
    return 0;
  const CQX_MutexGuard lock(*this);
  return Enter(last_number_ + 1, std::move(object), /*modified=*/true)->GetObjNum();
}

uint32_t VUZE_IndirectObjectStore::MakeIndirect(VUZE_Object& object, size_t position) {
  if (object.IsIndirect())
    return object.GetObjNum();
  // The lock spans both steps, because the reference is made for the number that AddIndirectObject
  // gives next: if the last is 41, both use 42. An object without a parent to take it from yields
  // null, and the answer is 0.
  const CQX_MutexGuard lock(*this);
  return AddIndirectObject(ExchangeInParent(object, position, PDF_NewReference(this, last_number_ + 1)));
}

// The next GetIndirectObject reads the object from the file again, so changes to it are lost, and
// pointers to it dangle. A deleted object is passed over, since an empty slot would let it be
// loaded again.
void VUZE_IndirectObjectStore::ReleaseIndirectObject(uint32_t number) {
  const CQX_MutexGuard lock(*this);
  if (FindLoadedObject(number))
    objects_[number].reset();
}

void VUZE_IndirectObjectStore::DeleteIndirectObject(uint32_t number) {
  const CQX_MutexGuard lock(*this);
  // The object is only marked and stays in its slot, so pointers to it remain valid while
  // GetIndirectObject answers null.
  if (VUZE_Object* object = FindLoadedObject(number))
    object->number_ = kDeletedObjectNumber;
  if (parser_)
    parser_->DeleteIndirectObjectEntry(number);
}

// The map leads from source numbers to the numbers of the copies. Imports from one source that
// share a map also share the copies.
VUZE_Object* VUZE_IndirectObjectStore::ImportObject(const VUZE_Object* source, ObjectNumberMap& numbers) {
  VUZE_Object* const result = ImportCopy(source, numbers);
  // A work list rather than recursion: a chain of references can be as long as the other file.
  std::vector<VUZE_Object*> pending;
  if (result)
    pending.push_back(result);
  while (!pending.empty()) {
    VUZE_Object* copy = pending.back();
    pending.pop_back();
    RemapReferences(*copy, numbers, pending);
  }
  return result;
}

VUZE_Object* VUZE_IndirectObjectStore::ImportCopy(const VUZE_Object* source, ObjectNumberMap& numbers) {
  const VUZE_Object* target = source ? source->GetDirect() : nullptr;
  VUZE_Object* copy = target ? Adopt(target->Clone()) : nullptr;
  // Recorded before the copy's own references are followed, which ends cycles: if 5 and 9 refer to
  // each other and 5 was copied as 21, the reference back from the copy of 9 finds 21 in the map.
  if (copy && target->IsIndirect())
    numbers[target->GetObjNum()] = copy->GetObjNum();
  return copy;
}

void VUZE_IndirectObjectStore::RemapReferences(VUZE_Object& copy, ObjectNumberMap& numbers,
                                               std::vector<VUZE_Object*>& pending) {
  ForEachNestedObject(copy, [&](VUZE_Object& object) {
    auto* reference = object.As<VUZE_Reference>();
    if (!reference)
      return;
    // Until SetRef the copied reference still points into the source's store, which must therefore
    // outlive the import. A reference that leads nowhere becomes one to 0, for which
    // GetIndirectObject answers null.
    const VUZE_Object* target = reference->Resolve();
    if (const auto known = numbers.find(target ? target->GetObjNum() : 0); known != numbers.end())
      return reference->SetRef(this, known->second);
    VUZE_Object* imported = ImportCopy(target, numbers);
    if (imported)
      pending.push_back(imported);
    reference->SetRef(this, imported ? imported->GetObjNum() : 0);
  });
}

uint32_t VUZE_IndirectObjectStore::GetLastObjNum() const {
  const CQX_MutexGuard lock(*this);
  return last_number_;
}

void VUZE_IndirectObjectStore::RaiseLastObjNum(uint32_t number) {
  const CQX_MutexGuard lock(*this);
  last_number_ = std::max(last_number_, number);
}

std::vector<uint32_t> VUZE_IndirectObjectStore::GetLoadedNumbers() const {
  const CQX_MutexGuard lock(*this);
  std::vector<uint32_t> numbers;
  objects_.ForEach([&](uint32_t number, const std::unique_ptr<VUZE_Object>& object) {
    if (object && !IsDeleted(*object))
      numbers.push_back(number);
  });
  return numbers;
}

// The list stays the caller's and must live until another list or null is set. Loaded numbers are
// recorded as well as added ones, so an object released and read again appears twice.
void VUZE_IndirectObjectStore::SetNewNumberList(std::vector<uint32_t>* numbers) {
  const CQX_MutexGuard lock(*this);
  new_numbers_ = numbers;
}

void VUZE_IndirectObjectStore::ReloadFileStreams() {
  const CQX_MutexGuard lock(*this);
  // The loop runs over a list of numbers and looks each one up again, because a reload can destroy
  // the stream it is given.
  for (const uint32_t number : GetLoadedNumbers()) {
    auto* stream = ObjectCast<VUZE_Stream>(FindLoadedObject(number));
    if (stream && stream->IsInSourceFile())
      parser_->ReloadIndirectObject(*stream);
  }
}
