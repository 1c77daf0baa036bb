/*
 * Expands one request into a list of fonts that Windows may have for it. MapFont appends in turn
 * the Windows family of a standard font, the request itself, the same family under another charset
 * and, for the four CJK charsets, families chosen by words in the name or by the serif and pitch
 * flags. The steps share one Candidates and do not look at what earlier ones added, so a family
 * can occur twice.
 */
#include "content/font/system/windows_font_mapper.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "content/font/face/cjk_name_words.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/face/style_words.h"

namespace {

using namespace font;
using namespace font_flag;

// The candidates for one request.
struct Candidates {
  bool FamilyHolds(const auto&... words) const { return Holds(request.family.AsView(), words...); }

  // With the request's style and, unless another is given, its charset.
  CQXFM_LogFont& Add(CQX_ByteStringView family, std::optional<Charset> charset = std::nullopt) {
    // The style and request_name of such a candidate stay empty. The returned reference holds only
    // until the next Add, which may move the elements of the list.
    return list.emplace_back(
        CQXFM_LogFont{charset.value_or(request.charset), request.italic, request.weight, request.flags, family});
  }

  const CQXFM_LogFont& request;
  std::vector<CQXFM_LogFont> list = {};
};

// A row with a single word or family leaves the second slot empty or null, and ApplyRules skips
// both. Without a charset the candidates take the request's.
struct WordRule {
  std::array<std::string_view, 2> words;
  std::array<const char*, 2> families;
  std::optional<Charset> charset = std::nullopt;
};

// The first matching row wins, so PMingLiU has to stand before MingLiU, which it contains. Rows
// with a charset name fonts that are wanted under that one and not under the request's.
constexpr WordRule kGbRules[] = {
    {{"KaiTi", gbk::kKai}, {"Kaiti"}},
    {{"FangSong", gbk::kFangSong}, {"FangSong", "SimSun"}},
    {{"SimSun", gbk::kSong}, {"SimSun"}},
    {{"SimHei", gbk::kHei}, {"SimHei"}},
    {{"EU-BZ"}, {"SimSun"}},
    {{"EU-HZ"}, {"SimHei"}},
    {{"Courier"}, {"SimHei", "MicrosoftYaHei"}},
    {{"PMingLiU"}, {"PMingLiU"}, Charset::Big5},
    {{"MingLiU"}, {"MingLiU"}, Charset::Big5},
    {{"MSUIGothic"}, {"MSUIGothic"}, Charset::ShiftJis},
    {{"Gulim"}, {"Gulim"}, Charset::Hangul},
    {{"Batang"}, {"Batang"}, Charset::Hangul},
    {{"Times-Roman"}, {"TimesNewRoman"}, Charset::Ansi},
    {{"Meiryo"}, {"Meiryo"}, Charset::ShiftJis},
};

// The narrower words come first: "MSPGothic" holds both "PGothic" and "Gothic", and with those
// rows swapped it would get the fixed-pitch "MS Gothic".
constexpr WordRule kShiftJisRules[] = {
    {{"PGothic", shift_jis::kPGothic}, {"MS PGothic"}},
    {{"UI Gothic"}, {"MS UI Gothic"}},
    {{"HGSGothicM", "HGMaruGothicMPRO"}, {"MS PGothic"}},
    {{"Gothic", shift_jis::kGothic}, {"MS Gothic"}},
    {{"PMincho", shift_jis::kPMincho}, {"MS PMincho"}},
    {{"Mincho", shift_jis::kMincho}, {"MS Mincho"}},
    {{"HGKyokashotai"}, {"MS PMincho"}},
    {{"SimSun"}, {"SimSun"}, Charset::Gb2312},
    {{"PMingLiU"}, {"PMingLiU"}, Charset::Big5},
    {{"Batang"}, {"Batang"}, Charset::Hangul},
    {{"heiseimin-w3"}, {"MS Mincho"}},
    {{"jun101-light"}, {"MS Gothic"}},
};

// Applies the first rule one of whose words the family holds.
bool ApplyRules(std::span<const WordRule> rules, Candidates& candidates) {
  const auto occurs = [&](std::string_view word) { return !word.empty() && candidates.FamilyHolds(word); };
  const auto rule =
      std::ranges::find_if(rules, [&](const WordRule& row) { return std::ranges::any_of(row.words, occurs); });
  if (rule == rules.end())
    return false;
  for (const char* family : rule->families) {
    if (family)
      candidates.Add(family, rule->charset);
  }
  // True also tells the caller to leave out its default family.
  return true;
}

void QxAddStandardAlias(Candidates& candidates) {
  const int index = StandardFontIndex(candidates.request.family);
  if (!IsStandardTextFont(index))
    return;
  CQXFM_LogFont& alias = candidates.Add(WindowsFamilyOf(index));
  // The standard name decides the style here, so the weight, the slant and both explicit flags
  // copied from the request are replaced. A bold upright font ends with kBoldWeight and
  // kExplicitWeight, without kExplicitItalic.
  alias.weight = IsStandardBold(index) ? kBoldWeight : kNormalWeight;
  alias.italic = IsStandardItalic(index);
  alias.flags &= ~(kExplicitWeight | kExplicitItalic);
  alias.flags |= kExactCandidate | (IsStandardBold(index) ? kExplicitWeight : 0) | (alias.italic ? kExplicitItalic : 0);
}

void QxMapCharsetVariants(Candidates& candidates) {
  constexpr std::array<std::string_view, 6> kSymbolFonts = {"Marlett",   "Symbol",     "Webdings",
                                                            "Wingdings", "Wingdings2", "Wingdings3"};
  const CQXFM_LogFont& request = candidates.request;
  // Spaces are dropped for the comparison only: "Wingdings 2" matches "Wingdings2" but is added
  // with its space.
  if (std::ranges::find(kSymbolFonts, Without(request.family, " ").AsView()) != kSymbolFonts.end()) {
    candidates.Add(request.family, Charset::Symbol).flags |= kExactCandidate;
    return;
  }
  // The charset tests here and below avoid a mere repeat of the request, which MapFont has added
  // already.
  if (request.charset != Charset::Gb2312 && candidates.FamilyHolds("FangSong_GB2312", "KaiTi_GB2312", "STXingkai"))
    candidates.Add(request.family, Charset::Gb2312);
  if (request.charset != Charset::Ansi && candidates.FamilyHolds("MicrosoftSansSerif", "Tahoma"))
    candidates.Add(request.family, Charset::Ansi);
}

void QxMapBig5Font(Candidates& candidates) {
  if (candidates.FamilyHolds("Times-Bold"))
    candidates.Add("TimesNewRoman", Charset::Ansi);
  // Added even when the Times candidate was, so a Big5 request always gets a Big5 family.
  candidates.Add(candidates.request.Has(kFixedPitch) ? "MingLiu" : "PMingLiu");
}

void QxMapHangeulFont(Candidates& candidates) {
  const bool fixed_pitch = candidates.request.Has(kFixedPitch);
  // Unlike the Chinese GB and Japanese mappings, this takes a missing serif flag as sans even when
  // the descriptor is incomplete.
  if (candidates.request.Has(kSerif)) {
    candidates.Add(fixed_pitch ? "BatangChe" : "Batang");
  } else {
    candidates.Add(fixed_pitch ? "GulimChe" : "Gulim");
    candidates.Add("MalgunGothic Bold");
  }
}

// A missing serif flag means something only in a complete descriptor; otherwise the callers fall
// back on SimSun or a Mincho face.
bool IsKnownToBeSans(const CQXFM_LogFont& request) {
  return request.Has(kCompleteDescriptor) && !request.Has(kSerif);
}

void QxMapGBFont(Candidates& candidates) {
  if (!ApplyRules(kGbRules, candidates))
    candidates.Add(IsKnownToBeSans(candidates.request) ? "SimHei" : "SimSun");
}

void QxMapShiftJISFont(Candidates& candidates) {
  if (ApplyRules(kShiftJisRules, candidates))
    return;
  const CQXFM_LogFont& request = candidates.request;
  const bool fixed_pitch = request.Has(kCompleteDescriptor) && request.Has(kFixedPitch);
  // Pitch plays no part for this family. A weight of 0, which means not given, passes as normal,
  // so such a request gets "MS Mincho" unless the name holds "vi".
  if (candidates.FamilyHolds("kozminpro"))
    candidates.Add(!candidates.FamilyHolds("vi") && request.weight <= kNormalWeight ? "MS Mincho" : "MS PMincho");
  else if (IsKnownToBeSans(request))
    candidates.Add(fixed_pitch ? "MS Gothic" : "MS PGothic");
  else
    candidates.Add(fixed_pitch ? "MS Mincho" : "MS PMincho");
}

}  // namespace

std::vector<CQXFM_LogFont> CQXFM_WindowsFontMapper::MapFont(const CQXFM_LogFont& request) const {
  Candidates candidates = {request};
  QxAddStandardAlias(candidates);
  // "Symbol" is left to QxMapCharsetVariants, which adds it under the symbol charset instead of
  // the request's.
  if (request.family != "Symbol")
    candidates.list.emplace_back(request).flags |= kExactCandidate;
  QxMapCharsetVariants(candidates);
  if (request.charset == Charset::ShiftJis)
    QxMapShiftJISFont(candidates);
  else if (request.charset == Charset::Hangul)
    QxMapHangeulFont(candidates);
  else if (request.charset == Charset::Gb2312)
    QxMapGBFont(candidates);
  else if (request.charset == Charset::Big5)
    QxMapBig5Font(candidates);
  // A member of a local object is not moved implicitly; without std::move the whole list would be
  // copied.
  return std::move(candidates.list);
}
