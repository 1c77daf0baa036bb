#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "document/objects/object.h"

// A value in a content stream. An array or dictionary is followed by all the values inside it.
struct Operand {
  enum class Kind : uint8_t { Null, Boolean, Integer, Real, Name, String, HexString, Array, Dictionary };

  bool IsNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
  bool IsString() const { return kind == Kind::String || kind == Kind::HexString; }
  bool IsContainer() const { return kind == Kind::Array || kind == Kind::Dictionary; }

  Kind kind = Kind::Null;
  uint32_t begin = 0;  // Of the bytes of a name or string.
  uint32_t size = 0;   // The number of those bytes, or of the values inside a container.
  double number = 0;
};

// The operands that precede an operator. They lie flat in two buffers that are used again and again, and become PDF
// objects only on request. While an array or dictionary is open, its latest members are the operands.
class OperandStack {
 public:
  // An operator sees no more than the last so many.
  static constexpr size_t kMaxOperands = 16;

  void Push(const Operand& operand) {
    if (values_.size() == kMaxValues)
      DropEverything();
    operands_.push_back(static_cast<uint32_t>(values_.size()));
    values_.push_back(operand);
  }
  // For a name or string: append its decoded bytes to bytes(), then push them from the size that it had before.
  std::string& bytes() { return bytes_; }
  void PushBytes(Operand::Kind kind, size_t begin);
  void Open(Operand::Kind container);
  // Does nothing unless the innermost open container is of this kind.
  void Close(Operand::Kind container);
  void ClearOperands();
  // Keeps the first so many operands; only while no container is open.
  void KeepFirst(size_t count) { operands_.resize(std::min(operands_.size(), count)); }
  // One operand of a new order: the one that Get takes at `index`, or where that is kNew, an empty one of `kind`.
  struct Pick {
    static constexpr size_t kNew = SIZE_MAX;
    size_t index = kNew;
    Operand::Kind kind = Operand::Kind::Integer;
  };
  // Makes the picks the operands, in order; only while no container is open.
  void Reorder(std::span<const Pick> picks);

  bool HasOpenContainer() const { return !open_.empty(); }
  size_t OpenContainerCount() const { return open_.size(); }
  bool HasOpenDictionary() const {
    return std::ranges::any_of(
        open_, [this](size_t at) { return values_[operands_[at - 1]].kind == Operand::Kind::Dictionary; });
  }
  // Tells apart the outermost containers that are open in turn while no operator clears the operands between them.
  size_t OutermostContainer() const { return open_.empty() ? SIZE_MAX : operands_[open_.front() - 1]; }
  // Whether there are more operands than an operator sees.
  bool HasHiddenOperands() const { return operands_.size() - Base() > kMaxOperands; }
  // The outermost container that is still open is a dictionary.
  bool IsInDictionary() const {
    return !open_.empty() && values_[operands_[open_.front() - 1]].kind == Operand::Kind::Dictionary;
  }
  // Whether values were ever dropped for their number or depth.
  bool has_overflowed() const { return has_overflowed_; }

  size_t OperandCount() const { return std::min(kMaxOperands, operands_.size() - Base()); }
  // Index 0 is the last operand. One that is missing reads as null, 0 or the empty text.
  const Operand& Get(size_t index) const {
    return index < OperandCount() ? values_[operands_[operands_.size() - 1 - index]] : kMissing;
  }
  double GetNumber(size_t index) const { return Get(index).IsNumber() ? Get(index).number : 0; }
  CQX_ByteStringView GetString(size_t index) const { return BytesOf(Get(index)); }
  std::unique_ptr<VUZE_Object> GetObject(size_t index) const { return MakeObject(Get(index)); }
  // Removes the string at the end of the open array, if there is one. The bytes stay valid until the next push.
  CQX_ByteStringView TakeTrailingString();

  CQX_ByteStringView BytesOf(const Operand& operand) const;
  template <class Visitor>
  static void ForEachMember(const Operand& container, Visitor&& visit) {
    const Operand* const end = &container + 1 + container.size;
    for (const Operand* member = &container + 1; member < end; member += 1 + (member->IsContainer() ? member->size : 0))
      visit(*member);
  }

 private:
  static constexpr size_t kMaxValues = 1 << 20;
  static constexpr size_t kMaxOpenContainers = 512;
  static constexpr Operand kMissing = {Operand::Kind::Null, 0, 0, 0};

  size_t Base() const { return open_.empty() ? 0 : open_.back(); }
  void DropEverything();
  std::unique_ptr<VUZE_Object> MakeObject(const Operand& operand) const;
  std::unique_ptr<VUZE_Object> MakeDictionary(const Operand& operand) const;

  std::vector<Operand> values_;
  std::string bytes_;
  std::vector<uint32_t> operands_;  // Indices of `values_`.
  std::vector<size_t> open_;        // For each open container, the place in `operands_` after its own.
  bool has_overflowed_ = false;
};
