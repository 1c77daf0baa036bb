#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "content/page/parser/operand_stack.h"
#include "core/containers/byte_buffer.h"

// Splits content (ISO 32000-1, 7.8.2) into operands and operators. It may arrive in chunks of any size: a token that
// a chunk cuts off is kept and read again with what follows.
class ContentTokenizer {
 public:
  // The defaults ignore everything, which leaves only the operands.
  class Listener {
   public:
    virtual ~Listener() = default;

    // The operands are cleared afterwards. False stops the tokenizer for good.
    virtual bool RunOperator(CQX_ByteStringView /*keyword*/) { return true; }
    virtual void OnName(CQX_ByteStringView /*decoded*/) {}
    // A word that begins like a number and is none, or more than one, whose readings cannot both be kept: inside an
    // array or dictionary, or longer than mutool reads whole. It is read as poppler reads it.
    virtual void OnDisputedWord() {}
    // Gets the bytes after a BI operator and answers how many belong to the image, its EI included. Unless `at_end`
    // it may answer nothing, and is then asked again with more.
    virtual std::optional<size_t> ReadInlineImage(std::span<const uint8_t> /*data*/, bool /*at_end*/) { return 0; }
  };

  explicit ContentTokenizer(Listener& listener) : listener_(listener) {}

  // Both answer false once the listener has stopped the tokenizer or memory was short.
  [[nodiscard]] bool ParseData(std::span<const uint8_t> data);
  // Ends the last token of a stream. The operands carry over into the next stream, and so does a string that is still
  // open, as viewers have it.
  [[nodiscard]] bool FinishToken(bool more_streams = false);

  OperandStack& operands() { return operands_; }
  // Where a word that begins like a number gave mutool other operands than poppler since the last operator, mutool's,
  // else null. Such a word is read as poppler reads it, and an operator that poppler splits off it, which mutool does
  // not run, is `IsPopplerOnly`.
  const OperandStack* mutool_operands() const { return mutool_differs_ ? &mutool_operands_ : nullptr; }
  bool IsPopplerOnly() const { return poppler_only_; }
  // Whether a bracket that closed no array is among the last so many operands.
  bool HasStrayBracketAmongLast(size_t count) const;
  // Makes mutool's operands those that the operator reads; they are cleared with poppler's after it.
  void TakeMutoolOperands() {
    if (mutool_differs_)
      std::swap(operands_, mutool_operands_);
  }

 private:
  // Each of the readers answers the end of its token, or null when that may lie beyond the data.
  using Cursor = const uint8_t*;

  void ScanPending(bool at_end);
  size_t Scan(std::span<const uint8_t> data, bool at_end);
  Cursor ReadNumber(Cursor start);
  Cursor ReadKeyword(Cursor start);
  Cursor ReadDelimited(Cursor start);
  Cursor ReadName(Cursor start);
  Cursor ReadString(Cursor start, Operand::Kind kind);
  Cursor Complete(Cursor token_end) const { return token_end < end_ || at_end_ ? token_end : nullptr; }
  // Gives mutool's operands what was just pushed onto poppler's, where they differ.
  void MirrorLastOperand();
  void ReadAsMutool(std::span<const uint8_t> word);
  void ReadStrayDelimiter(bool stops_poppler);
  void RunOperator(CQX_ByteStringView keyword);

  Listener& listener_;
  OperandStack operands_;
  CQX_ByteBuffer pending_;
  // Reading `pending_` again only once it has doubled keeps the work for a long token linear.
  size_t retry_size_ = 0;
  Cursor end_ = nullptr;
  bool at_end_ = false;
  bool more_streams_ = false;
  bool stopped_ = false;
  OperandStack mutool_operands_;
  bool mutool_differs_ = false;
  // The rest of a word that poppler reads as several tokens, which mutool reads as one, ends here.
  Cursor poppler_only_end_ = nullptr;
  bool poppler_only_ = false;
  // Where among the operands a bracket stands that closed no array.
  std::optional<size_t> stray_bracket_;
};
