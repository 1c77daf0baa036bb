/*
 * Collects the operands of content stream operators and turns them into PDF objects. Values,
 * nested or not, are appended to `values_` in reading order, while `operands_` lists the indices
 * of those at a level still open. Opening a container records where its members start in that
 * list, and closing it cuts the list back there, so that the container counts as one operand of
 * the level around it. Objects are built by recursion over the flat run.
 */
#include "content/page/parser/operand_stack.h"

#include <array>

#include "document/objects/objects.h"

using Kind = Operand::Kind;

void OperandStack::PushBytes(Kind kind, size_t begin) {
  Push({kind, static_cast<uint32_t>(begin), static_cast<uint32_t>(bytes_.size() - begin)});
}

void OperandStack::Open(Kind container) {
  if (open_.size() == kMaxOpenContainers) {
    has_overflowed_ = true;
    return;
  }
  Push({container});
  open_.push_back(operands_.size());
}

void OperandStack::Close(Kind container) {
  if (open_.empty())
    return;
  const uint32_t index = operands_[open_.back() - 1];
  if (values_[index].kind != container)
    return;
  // Counts nested values too: for [1 [2 3]] the inner array at index 2 gets 5 - 2 - 1 = 2, the
  // outer one 5 - 0 - 1 = 4.
  values_[index].size = static_cast<uint32_t>(values_.size() - index - 1);
  operands_.resize(open_.back());
  open_.pop_back();
}

void OperandStack::ClearOperands() {
  operands_.resize(Base());
  // An open container still needs its values and their bytes, so then only the list of its members
  // is emptied.
  if (open_.empty()) {
    values_.clear();
    bytes_.clear();
  }
}

void OperandStack::Reorder(std::span<const Pick> picks) {
  const size_t count = OperandCount();
  // The indices are copied first, as the list that they come from is rebuilt in place: of a b c,
  // the picks 0 and 2 make c a.
  std::array<uint32_t, kMaxOperands> taken{};
  for (size_t i = 0; i < std::min(picks.size(), kMaxOperands); ++i) {
    if (picks[i].index < count)
      taken[i] = operands_[operands_.size() - 1 - picks[i].index];
  }
  operands_.clear();
  for (size_t i = 0; i < std::min(picks.size(), kMaxOperands); ++i) {
    if (picks[i].index < count)
      operands_.push_back(taken[i]);
    else
      Push({picks[i].kind, static_cast<uint32_t>(bytes_.size())});
  }
}

// `bytes_` stays, because the operand that Push is about to add may already refer to it.
void OperandStack::DropEverything() {
  open_.clear();
  operands_.clear();
  values_.clear();
  has_overflowed_ = true;
}

CQX_ByteStringView OperandStack::TakeTrailingString() {
  if (open_.empty() || !values_.back().IsString())
    return {};
  const CQX_ByteStringView string = BytesOf(values_.back());
  values_.back() = kMissing;
  return string;
}

CQX_ByteStringView OperandStack::BytesOf(const Operand& operand) const {
  if (!operand.IsString() && operand.kind != Kind::Name)
    return {};
  return std::string_view(bytes_.data() + operand.begin, operand.size);
}

std::unique_ptr<VUZE_Object> OperandStack::MakeObject(const Operand& operand) const {
  switch (operand.kind) {
    case Kind::Boolean:
      return PDF_NewBoolean(operand.number != 0);
    case Kind::Integer:
      return std::make_unique<VUZE_Number>(static_cast<int64_t>(operand.number));
    case Kind::Real:
      return std::make_unique<VUZE_Number>(static_cast<float>(operand.number));
    case Kind::Name:
      return PDF_NewName(BytesOf(operand));
    case Kind::String:
    case Kind::HexString:
      return PDF_NewString(BytesOf(operand), operand.kind == Kind::HexString);
    case Kind::Array: {
      std::unique_ptr<VUZE_Array> array = PDF_NewArray();
      ForEachMember(operand, [&](const Operand& member) { array->Add(MakeObject(member)); });
      return array;
    }
    case Kind::Dictionary:
      return MakeDictionary(operand);
    case Kind::Null:
      break;
  }
  return PDF_NewNull();
}

std::unique_ptr<VUZE_Object> OperandStack::MakeDictionary(const Operand& operand) const {
  std::unique_ptr<VUZE_Dictionary> dictionary = PDF_NewDictionary();
  const Operand* key = nullptr;
  ForEachMember(operand, [&](const Operand& member) {
    if (key && key->size != 0)
      dictionary->SetAt(BytesOf(*key), MakeObject(member));
    // A value uses up its key, and a stray value that is no name is passed over: /A 1 2 /B 3 gives
    // A = 1 and B = 3.
    key = !key && member.kind == Kind::Name ? &member : nullptr;
  });
  return dictionary;
}
