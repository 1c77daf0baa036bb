/*
 * Cuts text into tokens by moving position_ forward, each search starting where the last one
 * stopped. GetNextToken finds one token, GetWord extends an opening bracket to the whole string,
 * and FindTagParam searches word by word.
 */
#include "document/syntax/simple_tokenizer.h"

#include <deque>

#include "document/syntax/char_class.h"
#include "document/syntax/string_tokens.h"

int VUZE_SimpleTokenizer::NextByte() {
  return position_ < text_.size() ? text_.Bytes()[position_++] : -1;
}

void VUZE_SimpleTokenizer::SkipSpacesAndComments() {
  for (bool in_comment = false; position_ < text_.size(); ++position_) {
    const char byte = text_[position_];
    in_comment = byte == '%' || (in_comment && !IsPdfLineEnd(byte));
    if (!in_comment && !IsPdfWhitespace(byte))
      return;
  }
}

VUZE_SimpleTokenizer::Token VUZE_SimpleTokenizer::GetNextToken() {
  SkipSpacesAndComments();
  const size_t start = position_;
  const int first = NextByte();
  if (first < 0)
    return {};
  const auto token = [&](TokenType type) { return Token{text_.substr(start, position_ - start), type}; };

  if (IsPdfDelimiter(first) && first != '/') {
    if ((first == '<' || first == '>') && position_ < text_.size() && text_[position_] == first)
      ++position_;
    return token(TokenType::Delimiter);
  }
  bool numeric = IsPdfNumeric(first);
  // One byte outside the numeric class makes it a word: "12" is a number, "1a" is not.
  for (; position_ < text_.size() && IsPdfWordByte(text_[position_]); ++position_)
    numeric = numeric && IsPdfNumeric(text_[position_]);
  return token(first == '/' ? TokenType::Name : numeric ? TokenType::Number : TokenType::Word);
}

CQX_ByteStringView VUZE_SimpleTokenizer::GetWord() {
  const CQX_ByteStringView token = GetNextToken().text;
  const size_t start = position_ - token.size();
  const auto next = [this] { return NextByte(); };
  // The readers are run just to move position_; the decoded bytes are thrown away. An unclosed
  // string reaches to the end of the text.
  if (token == "<")
    PDF_ReadHexString(next, [](char) {});
  if (token == "(")
    PDF_ReadLiteralString(next, [](char) {});
  return text_.substr(start, position_ - start);
}

bool VUZE_SimpleTokenizer::FindTagParam(CQX_ByteStringView tag, size_t count) {
  std::deque<size_t> starts;
  for (CQX_ByteStringView word = GetWord(); !word.empty(); word = GetWord()) {
    starts.push_back(position_ - word.size());
    // The queue holds the starts of the last count + 1 words, so its front is the first operand:
    // in "1 0 0 RG" with a count of 3 the position goes back to the "1".
    if (starts.size() <= count)
      continue;
    if (word == tag && (position_ == text_.size() || IsPdfWhitespace(text_[position_]))) {
      position_ = starts.front();
      return true;
    }
    starts.pop_front();
  }
  return false;
}
