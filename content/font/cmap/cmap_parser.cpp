/*
 * Turns the text of an embedded CMap into codespace ranges, code-to-CID mappings, a collection and
 * a writing direction. The tokenizer's words drive a small state machine: a keyword selects the
 * state, and the words after it are operands that the state interprets. Operands of mappings and
 * ranges gather in one shared array until a pair or triple is complete, and a keyword discards an
 * incomplete one. The CID mappings are sealed once the text has ended.
 */
#include "content/font/cmap/cmap_parser.h"

#include <utility>

#include "content/font/character_code.h"
#include "document/syntax/simple_tokenizer.h"

namespace {

// Every code is tried against all ranges. One section may hold 100 (ISO 32000-1, 9.7.6.2); real CMaps have a few.
constexpr size_t kMaxCodespaceRanges = 256;

CQX_ByteStringView WithoutBrackets(CQX_ByteStringView word) {
  return word.Mid(1, word.GetLength() - 2);
}

// The first `length` bytes of a hexadecimal string; digits that it lacks read as 0.
uint32_t LeadingBytes(CQX_ByteStringView word, size_t length) {
  uint32_t value = 0;
  for (size_t digit = 1; digit <= 2 * length; ++digit)
    value = value << 4 | std::max(HexDigitValue(word.GetAt(static_cast<int>(digit))), 0);
  return value;
}

// The lower bound alone fixes the length, and an odd last digit is dropped: "<8140>" and "<FEFE>"
// give {2, 0x8140, 0xFEFE}.
std::optional<CodespaceRange> PDF_ParseCodespaceRange(CQX_ByteStringView low, CQX_ByteStringView high) {
  const size_t length = WithoutBrackets(low).size() / 2;
  if (length == 0 || length > kMaxCodeLength)
    return std::nullopt;
  return CodespaceRange{length, LeadingBytes(low, length), LeadingBytes(high, length)};
}

}  // namespace

uint32_t PDF_StringToCode(CQX_ByteStringView word) {
  const bool hex = word.starts_with('<');
  const int radix = hex ? 16 : 10;
  uint32_t code = 0;
  for (const char character : word.Mid(hex ? 1 : 0)) {
    const int digit = HexDigitValue(character);
    // The closing ">" ends a hexadecimal number, and a letter ends a decimal one: "<0041>" gives
    // 65, "41" gives 41. Without digits the result is 0, and beyond 32 bits the value wraps.
    if (digit < 0 || digit >= radix)
      break;
    code = code * radix + digit;
  }
  return code;
}

ParsedCMap VUZE_CMapParser::Parse(CQX_ByteStringView text) {
  VUZE_CMapParser parser;
  VUZE_SimpleTokenizer words(text);
  for (CQX_ByteStringView word = words.GetWord(); !word.empty(); word = words.GetWord())
    parser.ParseWord(word);
  parser.cmap_.cids.Seal(font::RangeMap<uint16_t>::Winner::Last);
  return std::move(parser.cmap_);
}

std::optional<VUZE_CMapParser::State> VUZE_CMapParser::StateAfterKeyword(CQX_ByteStringView word) {
  constexpr std::pair<std::string_view, State> kKeywords[] = {
      {"begincidchar", State::CidChar},
      {"begincidrange", State::CidRange},
      {"begincodespacerange", State::CodespaceRange},
      {"/Ordering", State::Ordering},
      {"/WMode", State::WMode},
      {"endcidchar", State::None},
      {"endcidrange", State::None},
      {"endcodespacerange", State::None},
  };
  for (const auto& [keyword, state] : kKeywords) {
    if (word == keyword)
      return state;
  }
  return std::nullopt;
}

void VUZE_CMapParser::ParseWord(CQX_ByteStringView word) {
  if (const std::optional<State> state = StateAfterKeyword(word)) {
    state_ = *state;
    value_count_ = 0;
    return;
  }
  switch (state_) {
    case State::None:
      return;
    case State::CidChar:
    case State::CidRange:
      return ParseCidValue(word);
    case State::CodespaceRange:
      return ParseCodespaceBound(word);
    case State::Ordering:
      cmap_.collection = CollectionFromOrdering(WithoutBrackets(word));
      break;
    case State::WMode:
      cmap_.vertical = PDF_StringToCode(word) != 0;
      break;
  }
  // Only the two name keys get here. They take a single value, so in "/WMode 1 def" the "1" sets
  // the direction and "def" is passed over.
  state_ = State::None;
}

void VUZE_CMapParser::ParseCidValue(CQX_ByteStringView word) {
  const size_t needed = state_ == State::CidChar ? 2 : 3;
  values_[value_count_++] = word;
  if (value_count_ < needed)
    return;
  value_count_ = 0;
  // For a single character, `needed - 2` is 0, so the last code is the first one again. For a
  // range it is 1: "<20> <7e> 1" maps 0x20 to 0x7E from CID 1 on.
  const uint32_t first = PDF_StringToCode(values_[0]), last = PDF_StringToCode(values_[needed - 2]);
  cmap_.cids.Add(first, last, static_cast<uint16_t>(PDF_StringToCode(word)));
  // A decimal code tells no byte count, so it goes into `cids` but adds nothing to `mapped`.
  const size_t length = values_[0].starts_with('<') ? WithoutBrackets(values_[0]).size() / 2 : 0;
  if (length > 0 && length <= kMaxCodeLength && first <= last)
    cmap_.mapped.push_back({length, first, last});
}

void VUZE_CMapParser::ParseCodespaceBound(CQX_ByteStringView word) {
  // A word that is no hexadecimal string is left out without upsetting the pairing of the bounds.
  if (!word.starts_with('<'))
    return;
  values_[value_count_++] = word;
  if (value_count_ < 2)
    return;
  value_count_ = 0;
  const std::optional<CodespaceRange> range = PDF_ParseCodespaceRange(values_[0], word);
  if (range && cmap_.codespace.size() < kMaxCodespaceRanges)
    cmap_.codespace.push_back(*range);
}
