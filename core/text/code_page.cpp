/*
 * Converts text between Windows code pages and UTF-16 by table lookup. Both public functions run
 * the same Convert loop, in which the overload of ReadCharacter chosen by the input type takes one
 * character at a time. The caller's two length variables are input first and then running
 * counters, so they are right at whatever point the loop stops.
 */
#include "core/text/code_page.h"

#include <algorithm>
#include <span>

#include "core/text/code_page_tables.h"

namespace {

using code_pages::CodePage;

constexpr uint16_t kDefaultCharacter = '?';

// One character of the input: how many units it has, and its code in the other encoding.
struct Character {
  size_t length;
  uint16_t code;
};

// A lead byte joins the byte after it into one code: 0x81 and 0x40 look up 0x8140. As the last
// byte it has no partner, and the marker kLeadByte itself is returned.
Character ReadCharacter(const CodePage& page, std::span<const uint8_t> text) {
  const uint16_t unit = page.to_utf16[text[0]];
  if (unit != code_pages::kLeadByte || text.size() < 2)
    return {1, unit};
  return {2, page.to_utf16[static_cast<uint16_t>(text[0] << 8 | text[1])]};
}

// Each UTF-16 unit is looked up alone, so a surrogate pair counts as two characters.
Character ReadCharacter(const CodePage& page, std::span<const QxWChar> text) {
  return {1, page.from_utf16[text[0]]};
}

template <class In, class Out>
CodePageResult Convert(uint16_t code_page, const In* text, int32_t* text_length, Out* out, uint32_t* out_length,
                       bool strict) {
  if (!text_length || !out_length)
    return CodePageResult::Unsupported;
  // The input length and the room must be read before the next lines set the caller's variables to
  // 0. A null text or a negative length counts as empty.
  const std::span<const In> input(text, text ? std::max(*text_length, 0) : 0);
  const uint32_t room = out ? *out_length : 0;
  int32_t& consumed = *text_length = 0;
  uint32_t& produced = *out_length = 0;
  const std::span<const CodePage> pages = code_pages::BuiltIn();
  const auto page = std::ranges::find(pages, code_page, &CodePage::number);
  if (page == pages.end())
    return CodePageResult::Unsupported;

  while (static_cast<size_t>(consumed) < input.size() && (room == 0 || produced < room)) {
    auto [length, code] = ReadCharacter(*page, input.subspan(consumed));
    // Returning before the counters move leaves the consumed length at the index of the character
    // that failed.
    if (code == code_pages::kUnmapped && strict)
      return CodePageResult::Unmappable;
    if (code == code_pages::kUnmapped)
      code = kDefaultCharacter;
    // A lead byte at the very end yields nothing.
    const uint32_t units = code == code_pages::kLeadByte ? 0 : sizeof(Out) == 1 && code > 0xFF ? 2 : 1;
    // A double-byte character is not split: with one byte of room left the loop ends and the
    // character stays unconsumed.
    if (room != 0 && units > room - produced)
      break;
    // The high byte goes first: 0x8140 is shifted by 8 and then by 0, giving 0x81 and 0x40.
    for (uint32_t i = 0; room != 0 && i < units; ++i)
      out[produced + i] = static_cast<Out>(code >> 8 * (units - 1 - i));
    produced += units;
    consumed += static_cast<int32_t>(length);
  }
  return CodePageResult::Done;
}

}  // namespace

CodePageResult QxMultiByteToUtf16(uint16_t code_page, const uint8_t* text, int32_t* text_length, QxWChar* out,
                                  uint32_t* out_length, bool strict) {
  return Convert(code_page, text, text_length, out, out_length, strict);
}

CodePageResult QxUtf16ToMultiByte(uint16_t code_page, const QxWChar* text, int32_t* text_length, uint8_t* out,
                                  uint32_t* out_length, bool strict) {
  return Convert(code_page, text, text_length, out, out_length, strict);
}
