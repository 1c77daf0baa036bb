/*
 * Sorts characters into classes by tables of ranges and decides from the classes of two neighbours
 * whether a line may break between them. The tables are searched by bisection through IsIn, and
 * ClassOf makes a named test out of each. PVT_CanBreakBetween applies its rules in a fixed order,
 * where the first that fits decides. Opening brackets have to be dealt with through
 * PVT_IsOpenPunct before it is asked, as it counts them among the closing characters.
 */
#include "content/font/layout/line_break.h"

#include <algorithm>
#include <span>

namespace {

struct Range {
  // Not explicit, so that a list can mix single characters with pairs.
  constexpr Range(QxWChar only) : first(only), last(only) {}
  constexpr Range(QxWChar first, QxWChar last) : first(first), last(last) {}

  QxWChar first, last;
};

// Each list is in rising order.
constexpr Range kLatin[] = {{'A', 'Z'},       {'a', 'z'},       {0x00C0, 0x024F}, {0x1E00, 0x1EFF},
                            {0x2C60, 0x2C7F}, {0xA720, 0xA7FF}, {0xFF21, 0xFF3A}, {0xFF41, 0xFF5A}};
constexpr Range kDigits[] = {{'0', '9'}};
// The pair covers the comma, hyphen, full stop and slash.
constexpr Range kConnectors[] = {0x0006, '\'', {',', '/'}};
constexpr Range kOpening[] = {0x0001, 0x0003, '(',    '[',    '{',    0x300A, 0x300C, 0x300E, 0x3010,
                              0x3014, 0x3016, 0x3018, 0x301A, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62};
// It holds the opening brackets too.
constexpr Range kClosing[] = {{0x0001, 0x0004}, {0x0021, 0x0022}, {0x0027, 0x0029}, {0x002C, 0x002F}, {0x003A, 0x003B},
                              {0x003F, 0x003F}, {0x005B, 0x005B}, {0x005D, 0x005D}, {0x007B, 0x007B}, {0x007D, 0x007D},
                              {0x0082, 0x0082}, {0x0084, 0x0085}, {0x0091, 0x0094}, {0x0096, 0x0096}, {0x00B4, 0x00B4},
                              {0x00B8, 0x00B8}, {0x2010, 0x2013}, {0x2018, 0x201F}, {0x2032, 0x2037}, {0x203C, 0x203E},
                              {0x2044, 0x2044}, {0x3001, 0x3003}, {0x3005, 0x3005}, {0x3009, 0x3011}, {0x3014, 0x301B},
                              {0x301D, 0x301F}, {0xFE50, 0xFE5E}, {0xFE63, 0xFE63}, {0xFF01, 0xFF02}, {0xFF07, 0xFF09},
                              {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0F}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3B, 0xFF3B},
                              {0xFF3D, 0xFF3D}, {0xFF40, 0xFF40}, {0xFF5B, 0xFF5D}, {0xFF61, 0xFF65}, {0xFF9E, 0xFF9F}};
constexpr Range kCurrencySigns[] = {'$',    0x0080, {0x00A2, 0x00A5}, {0x20A0, 0x20CF},
                                    0xFE69, 0xFF04, {0xFFE0, 0xFFE1}, {0xFFE5, 0xFFE6}};
constexpr Range kCjk[] = {{0x1100, 0x11FF}, {0x2E80, 0x2FFF}, {0x3005, 0x3006}, {0x3021, 0x3029}, {0x3031, 0x3035},
                          {0x3040, 0x9FBF}, {0xAC00, 0xD7AF}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF66, 0xFF9D}};
constexpr QxWChar kIdeographicSpace = 0x3000;
constexpr QxWChar kNumeroSign = 0x2116;

// Finds the first range that does not end before the character, then checks that it has begun. For
// a comma in kClosing that is 0x002C to 0x002F, a hit; a plus sign, 0x002B, lands on the same
// range but lies before its start. This needs lists that rise and do not overlap.
bool IsIn(std::span<const Range> ranges, QxWChar character) {
  const auto range = std::ranges::lower_bound(ranges, character, {}, &Range::last);
  return range != ranges.end() && range->first <= character;
}

// The closure keeps a span, not a copy, so it may only be given arrays that live as long as the
// program.
constexpr auto ClassOf(std::span<const Range> ranges) {
  return [ranges](QxWChar character) { return IsIn(ranges, character); };
}

constexpr auto PVT_IsLatin = ClassOf(kLatin);
constexpr auto PVT_IsDigit = ClassOf(kDigits);
constexpr auto PVT_IsConnector = ClassOf(kConnectors);
constexpr auto PVT_IsClosePunct = ClassOf(kClosing);
constexpr auto PVT_IsPrefixSymbol = ClassOf(kCurrencySigns);
constexpr auto PVT_IsCJK = ClassOf(kCjk);

bool IsAlphanumeric(QxWChar character) {
  return PVT_IsLatin(character) || PVT_IsDigit(character);
}

bool EndsWord(QxWChar character) {
  return PVT_IsSpace(character) || PVT_IsClosePunct(character);
}

bool PVT_IsPrefixOrNumero(QxWChar character) {
  return PVT_IsPrefixSymbol(character) || character == kNumeroSign;
}

}  // namespace

// A no-break space, 0x00A0, is not counted and is in none of the lists, so it holds the words on
// both sides together.
bool PVT_IsSpace(QxWChar character) {
  return character == ' ' || character == kIdeographicSpace;
}

bool PVT_IsOpenPunct(QxWChar character) {
  return IsIn(kOpening, character);
}

// Gives the wrong answer for opening brackets, which would be held to the text before them and
// parted from the text after them; callers test for those first.
bool PVT_CanBreakBetween(QxWChar previous, QxWChar current) {
  if (IsAlphanumeric(previous) && IsAlphanumeric(current))
    return false;
  // Has to come before the test of the previous character: the comma is both a connector and
  // closing punctuation, and "1,000" stays whole only because the connector is seen first. In "a,
  // b" the break falls after the space.
  if (EndsWord(current) || PVT_IsConnector(previous) || PVT_IsConnector(current))
    return false;
  if (EndsWord(previous))
    return true;
  // Keeps a sign with its amount, as in "$5", while the last line allows a break in front of the
  // sign.
  if (PVT_IsPrefixOrNumero(previous))
    return false;
  // Ideographs may part from any neighbour that has come this far. What fits no rule holds
  // together, such as a letter and a plus sign.
  return PVT_IsPrefixOrNumero(current) || PVT_IsCJK(previous) || PVT_IsCJK(current);
}
