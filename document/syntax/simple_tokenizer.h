#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/text/string_view.h"

// Splits PDF or PostScript text in memory into words. The text must outlive the tokenizer and its answers.
class VUZE_SimpleTokenizer {
 public:
  enum class TokenType { None = 0, Number = 1, Word = 2, Delimiter = 3, Name = 4 };

  struct Token {
    CQX_ByteStringView text;
    TokenType type = TokenType::None;
  };

  explicit VUZE_SimpleTokenizer(CQX_ByteStringView text) : text_(text) {}

  // Skips white space and comments. A name includes its slash; "<<" and ">>" are one token each.
  Token GetNextToken();
  // The next token, a string whole with its brackets; empty at the end.
  CQX_ByteStringView GetWord();
  // Finds the next `tag` that has `count` words before it, and moves to the first of them.
  [[nodiscard]] bool FindTagParam(CQX_ByteStringView tag, size_t count);

  size_t GetPosition() const { return position_; }
  void SetPosition(size_t position) { position_ = std::min(position, text_.size()); }

 private:
  void SkipSpacesAndComments();
  // -1 at the end.
  int NextByte();

  CQX_ByteStringView text_;
  size_t position_ = 0;
};
