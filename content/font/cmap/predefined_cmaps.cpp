/*
 * Describes the predefined CMaps by name and translates between codes and CIDs in the built-in
 * CMaps. The first part is a constant table: FindPredefinedCMap strips the writing direction from
 * a name and answers a pointer to a row, which tells how to cut a string into codes and what those
 * codes are. The second part works on BuiltinCMap ranges, where both directions try the given CMap
 * first and then follow Parent() until a range matches or the chain ends. Nothing here changes at
 * run time, so a row stays valid for the whole program.
 */
#include "content/font/cmap/predefined_cmaps.h"

#include <algorithm>
#include <iterator>

namespace {

// The rows below keep only a span, so the array behind it needs static storage. The template gives
// each pair of limits its own array.
template <uint32_t kFirst, uint32_t kLast>
constexpr CodespaceRange kLeads[] = {{1, kFirst, kLast}};
// The gap from 0xA0 to 0xDF holds the half-width katakana, which are single bytes and must not
// take a second byte with them.
constexpr CodespaceRange kShiftJisLeads[] = {{1, 0x81, 0x9F}, {1, 0xE0, 0xFC}};
constexpr CodespaceRange kJapaneseEucLeads[] = {{1, 0x8E, 0x8E}, {1, 0xA1, 0xFE}};

// The first byte cannot tell four bytes from two, as both kinds begin with 0x81 to 0xFE. The
// second one does: 0x30 to 0x39 in a four-byte code, 0x40 or more in a two-byte code.
constexpr CodespaceRange kGb18030Ranges[] = {{1, 0x00, 0x7F}, {4, 0x81308130, 0xFE39FE39}, {2, 0x8140, 0xFEFE}};
// Here the first byte is enough: 0x8E begins four bytes, and 0xA1 to 0xFE begin two.
constexpr CodespaceRange kCnsEucRanges[] = {{1, 0x00, 0x80}, {4, 0x8EA1A1A1, 0x8EA3FEFE}, {2, 0xA1A1, 0xFEFE}};
// The limits follow the bit patterns of the lead bytes, so they are wider than valid Unicode:
// 0xF7BFBFBF spells 0x1FFFFF.
constexpr CodespaceRange kUtf8Ranges[] = {
    {1, 0x00, 0x7F}, {2, 0xC080, 0xDFBF}, {3, 0xE08080, 0xEFBFBF}, {4, 0xF0808080, 0xF7BFBFBF}};
// The surrogates are left out of the two-byte ranges, so that 0xD800 to 0xDBFF can only begin a
// pair of four bytes.
constexpr CodespaceRange kUtf16Ranges[] = {{2, 0x0000, 0xD7FF}, {4, 0xD800DC00, 0xDBFFDFFF}, {2, 0xE000, 0xFFFF}};
constexpr CodespaceRange kUtf32Ranges[] = {{4, 0x00000000, 0x0010FFFF}};

using enum CharacterCollection;
using enum CodeForm;
using enum CodingScheme;
using CMapCoding::Big5, CMapCoding::GB, CMapCoding::Japanese, CMapCoding::Korean, CMapCoding::UCS2, CMapCoding::UTF16;

// A row that ends after the form has two-byte codes and no ranges. Coding and form are separate
// columns; neither can be derived from the other.
constexpr PredefinedCMap kPredefinedCMaps[] = {
    {"Adobe-CNS1-6", CNS1, Big5, Other},
    {"Adobe-GB1-5", GB1, GB, Other},
    {"Adobe-Japan1-7", Japan1, Japanese, Other},
    {"GBT-EUC", GB1, GB, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"GB-EUC", GB1, GB, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"GBpc-EUC", GB1, GB, CodePage, LeadByte, kLeads<0xA1, 0xFC>},
    {"GBK-EUC", GB1, GB, CodePage, LeadByte, kLeads<0x81, 0xFE>},
    {"GBKp-EUC", GB1, GB, CodePage, LeadByte, kLeads<0x81, 0xFE>},
    {"GBK2K-EUC", GB1, GB, CodePage, LeadByte, kLeads<0x81, 0xFE>},
    {"GBK2K", GB1, GB, CodePage, Ranges, kGb18030Ranges},
    {"UniGB-UCS2", GB1, UCS2, Ucs2},
    {"UniGB-UTF16", GB1, UTF16, Utf16, Ranges, kUtf16Ranges},
    {"B5pc", CNS1, Big5, CodePage, LeadByte, kLeads<0xA1, 0xFC>},
    {"CNS-EUC", CNS1, Big5, Other, Ranges, kCnsEucRanges},
    {"HKscs-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0x87, 0xFE>},
    {"ETen-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"ETenms-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"ETHK-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0x87, 0xFE>},
    {"HKdla-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"HKdlb-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0x8E, 0xFE>},
    {"HKgccs-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0x8A, 0xFE>},
    {"HKm314-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"HKm471-B5", CNS1, Big5, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"UniCNS-UCS2", CNS1, UCS2, Ucs2},
    {"UniCNS-UTF16", CNS1, UTF16, Utf16, Ranges, kUtf16Ranges},
    {"83pv-RKSJ", Japan1, Japanese, CodePage, LeadByte, kShiftJisLeads},
    {"90ms-RKSJ", Japan1, Japanese, CodePage, LeadByte, kShiftJisLeads},
    {"90msp-RKSJ", Japan1, Japanese, CodePage, LeadByte, kShiftJisLeads},
    {"90pv-RKSJ", Japan1, Japanese, CodePage, LeadByte, kShiftJisLeads},
    {"Add-RKSJ", Japan1, Japanese, CodePage, LeadByte, kShiftJisLeads},
    {"EUC", Japan1, Japanese, Other, LeadByte, kJapaneseEucLeads},
    {"H", Japan1, Japanese, Other},
    {"V", Japan1, Japanese, Other},
    {"Ext-RKSJ", Japan1, Japanese, CodePage, LeadByte, kShiftJisLeads},
    {"UniJIS-UCS2", Japan1, UCS2, Ucs2},
    {"UniJIS-UCS2-HW", Japan1, UCS2, Ucs2},
    {"UniJIS-UTF16", Japan1, UTF16, Utf16, Ranges, kUtf16Ranges},
    {"Adobe-Korea1-2", Korea1, Korean, Other},
    {"KSC-EUC", Korea1, Korean, CodePage, LeadByte, kLeads<0xA1, 0xFE>},
    {"KSCms-UHC", Korea1, Korean, CodePage, LeadByte, kLeads<0x81, 0xFE>},
    {"KSCms-UHC-HW", Korea1, Korean, CodePage, LeadByte, kLeads<0x81, 0xFE>},
    {"KSCpc-EUC", Korea1, Korean, CodePage, LeadByte, kLeads<0xA1, 0xFD>},
    {"UniKS-UCS2", Korea1, UCS2, Ucs2},
    {"UniKS-UTF16", Korea1, UTF16, Utf16, Ranges, kUtf16Ranges},
    {"UniJIS-UTF8", Japan1, Japanese, Utf8, Ranges, kUtf8Ranges},
    {"UniJIS-UTF32", Japan1, Japanese, Utf32, Ranges, kUtf32Ranges},
    {"UniJIS2004-UTF8", Japan1, Japanese, Utf8, Ranges, kUtf8Ranges},
    {"UniJIS2004-UTF16", Japan1, Japanese, Utf16, Ranges, kUtf16Ranges},
    {"UniJIS2004-UTF32", Japan1, Japanese, Utf32, Ranges, kUtf32Ranges},
    {"UniJISX0213-UTF32", Japan1, Japanese, Utf32, Ranges, kUtf32Ranges},
    {"UniJISX02132004-UTF32", Japan1, Japanese, Utf32, Ranges, kUtf32Ranges},
};

// The ranges must be disjoint and ascend by first code. The span is the last code less the first:
// with first 0x20, span 0x5E and CID 1, code 0x22 gives CID 3.
template <class Code>
std::optional<uint16_t> CidInRanges(std::span<const CidRange<Code>> ranges, uint32_t code) {
  const auto after =
      std::ranges::upper_bound(ranges, code, {}, [](const auto& range) { return uint32_t{range.first}; });
  // The code lies before every range, or there are none; std::prev would step out of the table.
  if (after == ranges.begin())
    return std::nullopt;
  const CidRange<Code>& range = *std::prev(after);
  // The range found begins at or before the code, so the unsigned difference cannot wrap.
  return code - range.first <= range.span ? std::optional<uint16_t>(range.cid + code - range.first) : std::nullopt;
}

// A linear search, because the order of the ranges is that of the codes and says nothing about
// their CIDs.
template <class Code>
std::optional<uint32_t> CodeInRanges(std::span<const CidRange<Code>> ranges, uint16_t cid) {
  for (const CidRange<Code>& range : ranges) {
    if (cid >= range.cid && cid - range.cid <= range.span)
      return uint32_t{range.first} + (cid - range.cid);
  }
  return std::nullopt;
}

}  // namespace

const PredefinedCMap* FindPredefinedCMap(std::string_view name) {
  // Only one suffix goes, so "UniJIS-UCS2-HW-V" becomes "UniJIS-UCS2-HW". The names "H" and "V"
  // have no hyphen and stay whole.
  if (name.ends_with("-H") || name.ends_with("-V"))
    name.remove_suffix(2);
  const auto* found = std::ranges::find(kPredefinedCMaps, name, &PredefinedCMap::name);
  return found != std::end(kPredefinedCMaps) ? found : nullptr;
}

uint16_t PDF_BuiltinCMapLookup(const BuiltinCMap& cmap, uint32_t code) {
  // The CMap itself comes before its parents, so its own mapping overrides an inherited one.
  for (const BuiltinCMap* map = &cmap; map; map = map->Parent()) {
    // The size of the code selects the table: 0xFFFF is sought in the short codes only, 0x10000 in
    // the long ones only.
    if (const auto cid = code <= UINT16_MAX ? CidInRanges(map->short_codes, code) : CidInRanges(map->long_codes, code))
      return *cid;
  }
  return 0;
}

std::optional<uint32_t> BuiltinCodeOfCID(const BuiltinCMap& cmap, uint16_t cid) {
  for (const BuiltinCMap* map = &cmap; map; map = map->Parent()) {
    if (const auto code = CodeInRanges(map->short_codes, cid))
      return code;
    if (const auto code = CodeInRanges(map->long_codes, cid))
      return code;
  }
  return std::nullopt;
}
