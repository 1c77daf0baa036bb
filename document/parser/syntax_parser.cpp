/*
 * Splits a file into PDF tokens through a movable window and one current position. ReadWord is the
 * base on which object headers and the skipping of whole values are built. Most functions leave
 * the position behind what they read, even when they fail, so a caller that may want to go back
 * has to save it. Damaged files could cause the same bytes to be scanned over and over, which
 * remembered keyword searches and a bound on runaway strings prevent.
 */
#include "document/parser/syntax_parser.h"

#include <algorithm>

#include "document/syntax/char_class.h"
#include "document/syntax/string_tokens.h"

namespace {

// How many times the length of the file all the strings read from it may add up to.
constexpr int64_t kMaxStringPasses = 16;
// One below the largest uint32_t, so the cast in ReadObjectHeader loses nothing.
constexpr int64_t kMaxGeneration = 4294967294;

}  // namespace

// The assignment resets the position, the remembered searches and the string counters, which hold
// for one file only. The members set below must therefore come after it.
void VUZE_SyntaxParser::Attach(IQX_FileRead& file, int64_t header_offset, const VUZE_ParserLoadSettings& limits) {
  *this = {};
  window_ = FileWindow(file, header_offset);
  limits_ = limits;
  names_.resize(kNameCacheSize);
}

void VUZE_SyntaxParser::SkipSpacesAndComments() {
  bool in_comment = false;
  for (auto bytes = window_.View(position_); !bytes.empty(); bytes = window_.View(position_)) {
    for (size_t i = 0; i < bytes.size(); ++i) {
      // The flag lives outside both loops, as a comment may run past the edge of the window. The
      // line end that closes a comment is white space itself and is skipped by the next test.
      in_comment = in_comment ? !IsPdfLineEnd(bytes[i]) : bytes[i] == '%';
      if (!in_comment && !IsPdfWhitespace(bytes[i])) {
        position_ += static_cast<int64_t>(i);
        return;
      }
    }
    position_ += std::ssize(bytes);
  }
}

// Passes everything up to and including the next line end, not just a line end at the position.
// "\r\n" counts as one, and so does a lone "\r".
void VUZE_SyntaxParser::SkipLineEnd() {
  int byte = ReadNextByte();
  while (byte >= 0 && !IsPdfLineEnd(byte))
    byte = ReadNextByte();
  if (byte == '\r' && PeekByteAt(position_) == '\n')
    ++position_;
}

// The text points into the window or into long_word_, so it has to be used before more is read. An
// empty word means that no bytes are left. "<</Type" gives "<<" and then "/Type".
VUZE_SyntaxParser::Word VUZE_SyntaxParser::ReadWord() {
  SkipSpacesAndComments();
  const std::span<const uint8_t> bytes = window_.View(position_, kMaxWordLength);
  if (bytes.empty())
    return {};

  const uint8_t first = bytes[0];
  bool is_number = IsPdfNumeric(first);
  size_t length = 1;
  if (!IsPdfDelimiter(first) || first == '/') {
    const size_t limit = std::min(bytes.size(), kMaxWordLength);
    for (; length < limit && IsPdfWordByte(bytes[length]); ++length)
      is_number &= IsPdfNumeric(bytes[length]);
  } else if ((first == '<' || first == '>') && bytes.size() > 1 && bytes[1] == first) {
    length = 2;
  }
  position_ += static_cast<int64_t>(length);
  const Word word = {std::string_view(reinterpret_cast<const char*>(bytes.data()), length), is_number};
  // A word that fills the limit may go on behind it.
  return length < kMaxWordLength ? word : ReadLongWord(word);
}

VUZE_SyntaxParser::Word VUZE_SyntaxParser::ReadLongWord(Word start) {
  // Passing the rest may move the window from under the start.
  long_word_ = start.text;
  // A name is kept whole, as content names are: a key cut short would name no resource that content names.
  const bool is_name = start.text[0] == '/';
  // The whole word is passed, but only a name keeps its full text. Bytes that are cut off still
  // count for is_number.
  for (int byte = PeekByteAt(position_); byte >= 0 && IsPdfWordByte(byte); byte = PeekByteAt(++position_)) {
    start.is_number &= IsPdfNumeric(byte);
    if (is_name)
      long_word_ += static_cast<char>(byte);
  }
  return {long_word_, start.is_number};
}

// A word that is no number is consumed as well and gives 0, which the caller cannot tell from a
// real 0.
int64_t VUZE_SyntaxParser::ReadInteger64() {
  const Word word = ReadWord();
  return word.is_number ? QxTextToInt64(word.text) : 0;
}

bool VUZE_SyntaxParser::SearchKeyword(CQX_ByteStringView keyword, bool forward, int64_t limit) {
  // One more byte in front shows whether a match at the very start begins a word.
  const int64_t first = forward ? position_ : std::max<int64_t>(position_ - limit, 0);
  const int64_t start = std::max<int64_t>(first - 1, 0);
  // Backwards from 1000 with a limit of 100, first is 900, start is 899 and size is 101. A match
  // must lie wholly inside this text, and the position stays put if there is none.
  const auto size = static_cast<size_t>((forward ? position_ + limit : position_) - start);
  const std::string_view text = CQX_ByteStringView(window_.View(start, size)).substr(0, size);

  for (size_t step = 0; step < text.size(); ++step) {
    const size_t index = forward ? step : text.size() - 1 - step;
    if (start + static_cast<int64_t>(index) < first || !text.substr(index).starts_with(keyword))
      continue;
    // Index 0 gets this far only at the very start of the file, where no byte stands in front.
    // Elsewhere a keyword made of word bytes must not be the tail of a longer word.
    if (index == 0 || !IsPdfWordByte(keyword[0]) || !IsPdfWordByte(text[index - 1])) {
      position_ = start + static_cast<int64_t>(index);
      return true;
    }
  }
  return false;
}

// The position of the first keyword at or after `from` that is followed by white space or the end of the file.
std::optional<int64_t> VUZE_SyntaxParser::FindClosingKeyword(CQX_ByteStringView keyword, int64_t from,
                                                             KeywordSearch& last) {
  // If the search from 100 found 500, the answer for a start between 100 and 500 is the same. If
  // it found nothing, neither will a later start. This spares damaged files repeated searches to
  // their end.
  if (from >= last.from && (!last.found || from <= *last.found))
    return last.found;
  last = {from, std::nullopt};
  for (int64_t position = from; !last.found;) {
    const CQX_ByteStringView text = window_.View(position, keyword.size());
    if (text.size() < keyword.size())
      break;
    const size_t index = text.find(keyword);
    // Without a match this is the last place in the view where the keyword could have begun. For
    // nine letters in a view of 100 bytes it is 91, so the next view starts at 92 and overlaps by
    // eight bytes, which finds a keyword that crosses the edge.
    const int64_t match = position + static_cast<int64_t>(std::min(index, text.size() - keyword.size()));
    if (index != text.npos) {
      const int next = PeekByteAt(match + std::ssize(keyword));
      if (next < 0 || IsPdfWhitespace(next))
        last.found = match;
    }
    position = match + 1;
  }
  return last.found;
}

std::optional<ObjectId> VUZE_SyntaxParser::ReadObjectHeader() {
  const Word number = ReadWord();
  if (!number.is_number)
    return std::nullopt;
  // Converted before the next word is read, as that may move the window from under the text.
  const int64_t number_value = QxTextToInt64(number.text);
  const Word generation = ReadWord();
  if (!generation.is_number || number_value < 0 || number_value > kMaxObjectNumber)
    return std::nullopt;
  // A generation that is too large is cut to the limit and not refused, so the object can still be
  // found.
  const int64_t generation_value = std::clamp<int64_t>(QxTextToInt64(generation.text), 0, kMaxGeneration);
  if (ReadKeyword() != "obj")
    return std::nullopt;
  return ObjectId{static_cast<uint32_t>(number_value), static_cast<uint32_t>(generation_value)};
}

// A string that lacks its end swallows what follows, superseded revisions included, and every such string does so
// anew. So once strings have been seen to run away, they end with their object at the latest.
template <class EmitByte>
bool VUZE_SyntaxParser::ScanString(bool hex, EmitByte emit) {
  const int64_t start = position_;
  const int64_t end =
      strings_run_away_ ? FindClosingKeyword("endobj", start, last_endobj_).value_or(INT64_MAX) : INT64_MAX;
  const auto next = [&] { return position_ < end ? ReadNextByte() : -1; };
  const bool closed = hex ? PDF_ReadHexString(next, emit) : PDF_ReadLiteralString(next, emit);
  string_bytes_scanned_ += position_ - start;
  // Once set, the flag stays for the rest of the file. In a file of 1000 bytes, more than 16000
  // bytes of strings set it even if each one was closed.
  strings_run_away_ |= !closed || string_bytes_scanned_ > kMaxStringPasses * GetLength();
  return closed;
}

CQX_ByteString VUZE_SyntaxParser::ReadStringBody(bool hex) {
  const int64_t start = position_;
  const bool was_bounded = strings_run_away_;
  CQX_ByteString bytes;
  // The first string to run away is read again from its start, now that ScanString has set the
  // bound. The second call sees was_bounded as true and returns what it has, so there is no third.
  if (ScanString(hex, [&](char byte) { bytes += byte; }) || was_bounded)
    return bytes;
  position_ = start;
  return ReadStringBody(hex);
}

bool VUZE_SyntaxParser::SkipStringOpenedBy(CQX_ByteStringView token) {
  return (token != "(" && token != "<") || ScanString(token == "<", [](char) {});
}

bool VUZE_SyntaxParser::SkipValue() {
  int64_t depth = 0;
  do {
    const Word word = ReadWord();
    if (word.text.empty() || word.text == "endobj")
      return false;
    // For "[1 2]" the depth goes to 1, stays there for both numbers and returns to 0, which ends
    // the loop. A stray "]" leads to -1 and so to failure.
    depth += (word.text == "[" || word.text == "<<") - (word.text == "]" || word.text == ">>");
    // A number outside brackets may begin a reference such as "5 0 R", whose tail belongs to the
    // same value. Inside brackets the tail is passed as ordinary words.
    if (word.is_number && depth == 0) {
      ReadReferenceTail();
    } else if (!SkipStringOpenedBy(word.text)) {
      return false;
    }
  } while (depth > 0);
  return depth == 0;
}

std::optional<RawObjectExtent> VUZE_SyntaxParser::SkipObjectBody(VUZE_IndirectObjectStore& store) {
  const int64_t body = position_;
  for (bool empty = true;; empty = false) {
    const CQX_ByteStringView token = ReadKeyword();
    if (token.empty())
      return std::nullopt;
    // Numbers, names, brackets and the R of a reference are passed without a look at their
    // structure; only strings need skipping, as their text may contain keywords.
    if (!IsAsciiLower(token[0])) {
      if (!SkipStringOpenedBy(token))
        return std::nullopt;
    } else if (token == "endobj" && !empty) {
      return RawObjectExtent{.end = position_};
    } else if (token == "stream") {
      // The dictionary has to be read properly to learn the length of the data, so reading starts
      // over at the body.
      position_ = body;
      return SkipStreamObject(store);
    } else if (token.ends_with("obj") || token == "endstream" || token == "xref" || token == "trailer") {
      // These words show that the object has no proper end. An "endobj" with no value before it
      // ends up here as well.
      return std::nullopt;
    }
  }
}
