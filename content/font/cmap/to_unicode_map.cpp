/*
 * Reads the text of a ToUnicode CMap and answers in both directions, from code to text and from
 * character to code. Load lets the Parser walk through the words; each section adds ranges whose
 * texts lie one after another in a shared pool. Only when all words are read does Seal settle the
 * overlaps, and the searches depend on that. Lookup adds a code's distance from the start of its
 * range to the stored text, and ReverseLookup undoes this sum. A code outside the ranges goes to
 * the base map, if the CMap named one.
 */
#include "content/font/cmap/to_unicode_map.h"

#include "content/font/cmap/cid_to_unicode_map.h"
#include "content/font/cmap/cmap_parser.h"
#include "core/text/code_point.h"
#include "document/syntax/simple_tokenizer.h"

namespace {

// A range from 0 to 0xFFFF is just short enough; one code more and Add drops it.
constexpr uint32_t kMaxRangeLength = 0x10000;
constexpr size_t kOneByteTokenLength = 4;  // As in "<41>".
// A destination holds at most 512 bytes (ISO 32000-1, 9.10.3); a longer one would be repeated for every glyph shown.
constexpr size_t kMaxTextLength = 256;

// At least one character must stand between the brackets, so "<>" is no code. Whether it is a
// digit is not checked here.
bool IsHexToken(CQX_ByteStringView word) {
  return word.size() >= 3 && word.front() == '<' && word.back() == '>';
}

// Producers give the empty text to all glyphs of a cluster but one.
bool IsTextToken(CQX_ByteStringView word) {
  return IsHexToken(word) || word == "<>";
}

// The bracket may be anywhere in the word, so one that is joined to other characters still counts.
bool EndsArray(CQX_ByteStringView word) {
  return word.find(']') != word.npos;
}

// Four digits to the unit. A blank is passed over, but after a zero unit it ends the text.
std::basic_string<QxWChar> PDF_StringToWideString(CQX_ByteStringView token) {
  std::basic_string<QxWChar> text;
  uint32_t unit = 0;
  int digits = 0;
  for (const char character : token.Mid(1)) {
    if (character == ' ' && (text.empty() || text.back() != 0))
      continue;
    // The closing bracket is no digit either, so this is also the regular end of the loop.
    if (!IsHexDigit(character) || text.size() == kMaxTextLength)
      break;
    unit = unit << 4 | HexDigitValue(character);
    // The unit is never cleared, as the cast keeps just the last four digits. Left-over digits are
    // dropped: <004100> gives the single unit 0x0041.
    if (++digits % 4 == 0)
      text += static_cast<QxWChar>(unit);
  }
  return text;
}

CharacterCollection CollectionOfUcs2Name(CQX_ByteStringView word) {
  constexpr std::string_view kPrefix = "/Adobe-", kSuffix = "-UCS2";
  // The length comes first because prefix and suffix can share a hyphen: "/Adobe-UCS2" has 11
  // characters, not 12, and the length of its middle part would wrap below zero.
  if (word.size() < kPrefix.size() + kSuffix.size() || !word.starts_with(kPrefix) || !word.ends_with(kSuffix))
    return CharacterCollection::None;
  return CollectionFromOrdering(word.substr(kPrefix.size(), word.size() - kPrefix.size() - kSuffix.size()));
}

// One or two units as a number.
uint32_t ValueOf(CQX_WideStringView text) {
  // The text must not be empty. The first unit is the high half: 0xD83D 0xDE00 becomes 0xD83DDE00.
  return text.size() == 1 ? uint32_t{text[0]} : uint32_t{text[0]} << 16 | text[1];
}

}  // namespace

// Each section's reader answers false for a malformed one.
class VUZE_ToUnicodeMap::Parser {
 public:
  Parser(CQX_ByteStringView text, CodeSize code_size, VUZE_ToUnicodeMap& map)
      : words_(text), one_byte_codes_(code_size == CodeSize::OneByte), map_(map) {}

  // After false the ranges are unsealed and perhaps incomplete, so the caller must discard the
  // map.
  [[nodiscard]] bool Parse(VUZE_CMapCache& cache) {
    CharacterCollection base = CharacterCollection::None;
    for (CQX_ByteStringView word = words_.GetWord(); !word.empty(); word = words_.GetWord()) {
      if ((word == "beginbfchar" && !ReadCharacters()) || (word == "beginbfrange" && !ReadRanges()) ||
          (word == "begincidrange" && !ReadNumberRanges()))
        return false;
      // If several words name a collection, the last one counts.
      if (const CharacterCollection named = CollectionOfUcs2Name(word); IsAdobeCollection(named))
        base = named;
    }
    // The map keeps only the address, so the object that the cache hands out must outlive it.
    if (base != CharacterCollection::None)
      map_.base_map_ = &cache.GetCID2UnicodeMap(base, DataPrompt::Forbidden);
    // A later entry replaces an earlier one for the codes they share.
    map_.texts_.Seal(font::RangeMap<Text>::Winner::Last);
    return true;
  }

 private:
  bool IsTooLong(CQX_ByteStringView token) const { return one_byte_codes_ && token.size() > kOneByteTokenLength; }

  void Add(uint32_t first, uint32_t last, CQX_WideStringView text) {
    // An empty text leaves the code unmapped, so an earlier range or the base map can still supply
    // it. The order of the limits is tested before the subtraction, which would otherwise wrap.
    if (text.empty() || first > last || last - first >= kMaxRangeLength)
      return;
    // The start is an offset taken before the text is appended; a pointer would not survive the
    // growth of the pool.
    map_.texts_.Add(first, last, {map_.pool_.size(), text.size()});
    map_.pool_ += text;
  }

  bool ReadCharacters() {
    for (CQX_ByteStringView source = words_.GetWord(); !source.empty(); source = words_.GetWord()) {
      // Whatever is not a code has to be the end of the section. The text may also simply run out,
      // which is accepted.
      if (!IsHexToken(source))
        return source.find("endbfchar") != source.npos;
      const CQX_ByteStringView destination = words_.GetWord();
      if (!IsTextToken(destination))
        return false;
      // Some producers pad a one-byte code on the right, as in <4100>.
      if (IsTooLong(source)) {
        // Behind the first two digits only zeros may come before the bracket: <4100> is cut to
        // "<41", while <4120> is passed over. Its destination is already read, so the pairs stay
        // in step.
        if (source.find_first_not_of('0', kOneByteTokenLength - 1) != source.size() - 1)
          continue;
        source = source.Left(kOneByteTokenLength - 1);
      }
      const uint32_t code = PDF_StringToCode(source);
      Add(code, code, PDF_StringToWideString(destination));
    }
    return true;
  }

  bool ReadRanges() {
    for (CQX_ByteStringView low = words_.GetWord(); !low.empty() && low != "endbfrange"; low = words_.GetWord()) {
      const CQX_ByteStringView high = words_.GetWord();
      const CQX_ByteStringView destination = words_.GetWord();
      if (!IsHexToken(low) || !IsHexToken(high))
        return false;
      // A skipped entry is still read to its end, or the words of its array would be taken for the
      // next entry.
      const bool skipped = IsTooLong(low) || IsTooLong(high);
      const uint32_t first = PDF_StringToCode(low);
      const uint32_t last = PDF_StringToCode(high);
      if (destination == "[") {
        // Counted in 64 bits, since the range from 0 to 0xFFFFFFFF has one code more than 32 bits
        // can hold.
        if (!ReadTextArray(first, skipped || first > last ? 0 : uint64_t{last} - first + 1))
          return false;
      } else if (!skipped) {
        // Ends the section without failing: the ranges so far remain, and Parse goes on with the
        // next word.
        if (last == UINT32_MAX)
          break;
        if (!IsTextToken(destination))
          return false;
        Add(first, last, PDF_StringToWideString(destination));
      }
    }
    return true;
  }

  // Reads up to the closing bracket, and keeps the first `count` texts.
  bool ReadTextArray(uint32_t first, uint64_t count) {
    for (uint32_t index = 0;; ++index) {
      const CQX_ByteStringView word = words_.GetWord();
      if (EndsArray(word))
        return true;
      // Text that runs out before the bracket is accepted if every code of the range already has
      // its entry.
      if (!IsTextToken(word))
        return word.empty() && index >= count;
      if (index < count)
        Add(first + index, first + index, PDF_StringToWideString(word));
    }
  }

  bool ReadNumberRanges() {
    for (CQX_ByteStringView low = words_.GetWord(); !low.empty() && low != "endcidrange"; low = words_.GetWord()) {
      const CQX_ByteStringView high = words_.GetWord();
      if (!IsHexToken(low) || !IsHexToken(high))
        return false;
      const auto unit = static_cast<QxWChar>(PDF_StringToCode(words_.GetWord()));
      // Add copies the unit into the pool, so a view of the local variable is enough. Ranges that
      // reach beyond 0xFFFF are left out.
      if (const uint32_t last = PDF_StringToCode(high); last <= UINT16_MAX)
        Add(PDF_StringToCode(low), last, {&unit, 1});
    }
    return true;
  }

  VUZE_SimpleTokenizer words_;
  const bool one_byte_codes_;
  VUZE_ToUnicodeMap& map_;
};

// Stores no ranges: Lookup tests the flag before it looks at them.
VUZE_ToUnicodeMap VUZE_ToUnicodeMap::Identity() {
  VUZE_ToUnicodeMap map;
  map.identity_ = true;
  return map;
}

VUZE_ToUnicodeMap VUZE_ToUnicodeMap::Load(CQX_ByteStringView text, CodeSize code_size, VUZE_CMapCache& cache) {
  VUZE_ToUnicodeMap map;
  // The half-filled map is dropped for a new, empty one.
  if (!Parser(text, code_size, map).Parse(cache))
    return {};
  return map;
}

CQX_WideString VUZE_ToUnicodeMap::Lookup(uint32_t code) const {
  if (identity_)
    return CQX_WideString(static_cast<QxWChar>(code));
  const auto* range = texts_.Find(code);
  if (!range && !base_map_)
    return {};
  if (!range) {
    // Without a range the code itself is taken as the CID, by its low 16 bits.
    const auto cid = static_cast<uint16_t>(code);
    const char32_t unicode = base_map_->Lookup(cid);
    return unicode ? TextOfCodePoint(unicode) : base_map_->LookupSequence(cid);
  }
  CQX_WideString text = TextOf(range->value);
  // Counted from the origin, not from the segment's first code, as Seal may have cut off the
  // front. With origin 0x20 and text 0x0041, code 0x22 gives 0x0043. The sum runs from the last
  // unit to the first: 0x0001 0xFFFF plus one is 0x0002 0x0000.
  uint32_t carry = code - range->origin;
  for (int index = text.GetLength() - 1; index >= 0 && carry; --index) {
    carry += text[index];
    text.SetAt(index, static_cast<QxWChar>(carry));
    carry >>= 16;
  }
  // A longer text grows by a unit when the first one overflows; a single unit wraps to 16 bits.
  if (carry && text.size() > 1)
    text.Insert(0, static_cast<QxWChar>(carry));
  return text;
}

std::optional<uint32_t> VUZE_ToUnicodeMap::ReverseLookup(char32_t unicode) const {
  const CQX_WideString wanted = TextOfCodePoint(unicode);
  for (const auto& range : texts_.Segments()) {
    // Equal lengths also keep ValueOf to the one or two units that it can combine.
    if (range.value.length != wanted.size())
      continue;
    // With origin 0x20 and text 0x0041, the character 0x0043 gives 0x22. The sum is signed because
    // a character below the range's text can make it negative.
    const int64_t code = int64_t{range.origin} + ValueOf(wanted) - ValueOf(TextOf(range.value));
    // A code outside the segment may belong to another range that won it in Seal.
    if (code >= range.first && code <= range.last)
      return static_cast<uint32_t>(code);
  }
  return std::nullopt;
}
