/*
 * Converts glyph names to Unicode and back. A name loses its suffix, is tried as a spelt-out
 * number and is then sought in the glyph list; the two public lookups differ in how much of that
 * list they accept and in what they do about suffixes and unknown names.
 */
#include "content/font/encoding/glyph_list.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "content/font/data/encoding_data.h"
#include "graphics/graphics_engine.h"

namespace {

enum class GlyphList { Short, Full };

// The number in a name that is the prefix and then upper-case hexadecimal digits.
std::optional<char32_t> SpeltValue(std::string_view name, std::string_view prefix, size_t max_digits) {
  constexpr size_t kMinDigits = 4;
  // With four digits at most, "uni" takes exactly four; "u" takes four to six, as in "u1F600".
  if (!name.starts_with(prefix) || name.size() < prefix.size() + kMinDigits || name.size() > prefix.size() + max_digits)
    return std::nullopt;
  char32_t value = 0;
  for (const char digit : name.substr(prefix.size())) {
    if (!IsHexDigit(digit) || IsAsciiLower(digit))
      return std::nullopt;
    value = value << 4 | HexDigitValue(digit);
  }
  return value;
}

char32_t UnicodeOfPlainName(std::string_view name, GlyphList list) {
  if (const auto value = SpeltValue(name, "uni", 4))
    return *value;
  if (const auto value = SpeltValue(name, "u", 6))
    return *value;
  // The binary search relies on the list being in byte order of the names.
  const auto entry = std::ranges::lower_bound(font::kGlyphList, name, {}, &font::GlyphListEntry::name);
  const bool listed = entry != font::kGlyphList.end() && entry->name == name;
  return listed && (list == GlyphList::Full || entry->in_short_list) ? entry->unicode : 0;
}

// A full stop that begins a name, as in ".notdef", is no suffix.
std::string_view WithoutSuffix(std::string_view name) {
  return name.substr(0, name.find('.', 1));
}

}  // namespace

char32_t PDF_UnicodeFromGlyphName(CQX_ByteStringView name) {
  const std::string_view plain = WithoutSuffix(name);
  // "a.swash" gives 0x80000061. The bit does not depend on the lookup, so an unknown name with a
  // suffix gives the bit alone.
  return UnicodeOfPlainName(plain, GlyphList::Short) | (plain.size() < name.size() ? kGlyphVariantBit : 0);
}

NamedCharacter PDF_UnicodeFromGlyphNameEx(CQX_ByteStringView name) {
  // The engine receives the name with its suffix, and only after the value 0.
  if (const char32_t unicode = UnicodeOfPlainName(WithoutSuffix(name), GlyphList::Full))
    return {unicode, true};
  return {CQX_GraphicsEngine::LookUpGlyphName(name), false};
}

CQX_ByteString PDF_GlyphNameForUnicode(char32_t unicode) {
  // The list is not ordered by character, so the search is linear.
  const auto entry = std::ranges::find(font::kGlyphList, unicode, &font::GlyphListEntry::unicode);
  return entry != font::kGlyphList.end() ? CQX_ByteString(entry->name) : CQX_ByteString();
}
