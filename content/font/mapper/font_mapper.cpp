/*
 * Finds a face for a requested font in stages and notes in the substitute record how the result
 * differs from the request. FindSubstFont analyses the name and settles the cases that need no
 * system font, PlanSearch turns the rest into a query, and SearchSystem puts it to the system font
 * information, ending in a system face, a built-in one or null. The installed fonts and the first
 * face of each charset are gathered once, when a name is first looked up, through calls back into
 * AddInstalledFont. Loaded system faces are cached in the face manager.
 */
#include "content/font/mapper/font_mapper.h"

#include <algorithm>
#include <array>
#include <utility>

#include "content/font/face/face_manager.h"
#include "content/font/face/freetype.h"
#include "content/font/face/name_table.h"
#include "content/font/face/style_words.h"
#include "content/font/mapper/font_name_analysis.h"

using namespace substitute_flag;

// What to ask the system for, and what to fall back on.
struct CQX_FontMapper::Search {
  SystemFontQuery query;
  // Empty when the requested font is not among the installed ones.
  CQX_ByteString installed_match;
  // The fallback font, already moved to the bold or italic variant that the name asks for;
  // kNoStandardFont leads to a multiple-master face.
  int standard_index;
  // Stays 0 for a standard or installed font, since only an unknown one is imitated from its
  // descriptor.
  int italic_angle;
};

void CQX_FontMapper::SetSystemFontInfo(std::unique_ptr<IQX_SystemFontInfo> info) {
  if (info)
    info_ = std::move(info);
}

void CQX_FontMapper::AddInstalledFont(const CQX_ByteString& face_name, Charset charset) {
  if (!info_)
    return;
  // The first face reported for a charset stays, as emplace leaves an existing entry alone. This
  // comes before the duplicate test, so that a family reported for Ansi and then for ShiftJis is
  // listed once but counts for both charsets.
  first_faces_.emplace(charset, face_name);
  // Only the last entry is compared, which relies on the reports of one family following each
  // other.
  if (!installed_.empty() && installed_.back().face_name == face_name)
    return;
  bool exact = false;
  // FontByName answers null unless the platform overrides it, so the general matcher is the second
  // way to open the font. Whether that match is exact does not matter here.
  SystemFontHandle font = info_->FontByName(face_name);
  if (!font)
    font = info_->MatchFont({.face_name = face_name}, exact);
  if (!font)
    return;
  const HeapBytes table = info_->LoadFontTable(font, kNameTableTag);
  InstalledFont& added = installed_.emplace_back(InstalledFont{face_name, {}});
  added.aliases.push_back(QxReadTTName(table.Span(), NameId::PostScriptName));
  for (const CQX_WideString& name : QxReadTTNameList(table.Span()))
    added.aliases.push_back(CQX_ByteString::FromWideText(name));
}

std::optional<CQX_ByteString> CQX_FontMapper::FirstFaceOf(Charset charset) const {
  const auto found = first_faces_.find(charset);
  return found != first_faces_.end() ? std::optional(found->second) : std::nullopt;
}

void CQX_FontMapper::LoadInstalledFonts() {
  // Without font information the flag stays false, so that fonts are still enumerated once it has
  // been set. The flag changes before the enumeration starts, which keeps a lookup made meanwhile
  // from starting another.
  if (info_ && !std::exchange(enumerated_, true))
    info_->EnumerateFonts(*this);
}

CQX_ByteString CQX_FontMapper::MatchInstalledFonts(const CQX_ByteString& name) {
  const CQX_ByteString key = QxNormalizeFontName(name);
  // A name such as "-" leaves no key, and an empty key would match any alias that also normalizes
  // to nothing.
  if (key.empty())
    return {};
  LoadInstalledFonts();
  const auto matches = [&key](const CQX_ByteString& own) { return QxNormalizeFontName(own) == key; };
  // From the back, so the font reported last wins when several share a name.
  for (auto font = installed_.rbegin(); font != installed_.rend(); ++font) {
    if (matches(font->face_name) || std::ranges::any_of(font->aliases, matches))
      return font->face_name;
  }
  return {};
}

CQX_ByteString CQX_FontMapper::FindInstalledMatch(const AnalysedFontName& name) {
  CQX_ByteString match = MatchInstalledFonts(name.family);
  // Symbol is accepted only for a family spelled exactly so, not when an alias or the loose
  // comparison led to it.
  if (match == "Symbol" && name.family != "Symbol")
    match.Empty();
  // The part after a hyphen may belong to the name: if "Foo" is not found for "Foo-Bar", the whole
  // is tried. With a comma the rest is a style, so there is no second try.
  return match.empty() && name.family != name.whole && !name.has_comma ? MatchInstalledFonts(name.whole) : match;
}

FT_Face CQX_FontMapper::FindSubstFont(const SubstituteRequest& request, CQX_SubstituteFont& record) {
  const AnalysedFontName name(request);
  // Flags are added, not set, because SearchSystem can call this function again with the same
  // record.
  record.flags |=
      (request.flags & font_flag::kProportionalLatin ? kProportionalLatin : 0) | (name.is_alias ? kStandardAlias : 0);
  const int index = font::StandardFontIndex(name.whole);
  // These two come from the built-in faces even when the system has them, except a Symbol
  // requested as TrueType, which goes on to the system.
  if (index == kZapfDingbatsFont || (index == kSymbolFont && !request.is_truetype)) {
    record.family = font::BuiltinFamilyName(index);
    record.charset = Charset::Symbol;
    record.flags |= kStandard;
    return builtin_faces_.Get(index);
  }
  if (!info_) {
    record.flags |= kStandard;
    return UseBuiltinFont(record, name.standard_index, request.DescriptorItalicAngle(), request.DescriptorWeight(),
                          name.pitch_family);
  }
  return SearchSystem(request, PlanSearch(request, name, record), record);
}

CQX_FontMapper::Search CQX_FontMapper::PlanSearch(const SubstituteRequest& request, AnalysedFontName name,
                                                  CQX_SubstituteFont& record) {
  // The lookup of installed fonts below goes by this family, so the renaming has to come first. It
  // changes only this function's copy of the name.
  name.family = QxAdjustScriptFamily(name.family, name.style_bits);
  const bool is_standard = name.standard_index != kNoStandardFont;
  const bool italic_style = name.style_bits & style_bit::kItalic;
  Search search = {{name.family, font::WeightOfStyle(name.style_bits), italic_style, request.WantedCharset(is_standard),
                    name.pitch_family},
                   FindInstalledMatch(name),
                   name.standard_index,
                   0};
  SystemFontQuery& query = search.query;

  // A known font is asked for by its own name with the style read from the request's name; the
  // descriptor's weight and angle are not consulted. A standard font's name takes precedence over
  // an installed match.
  if (is_standard || !search.installed_match.empty()) {
    record.flags |= (record.flags & kStandardAlias ? 0 : kExact) | (is_standard ? kStandard : 0);
    if (is_standard)
      search.standard_index =
          font::StandardVariant(name.standard_index, name.style_bits & style_bit::kBold, italic_style);
    query.face_name = is_standard ? QxGetStandardFontName(search.standard_index) : search.installed_match;
    return search;
  }

  // An unknown font is imitated from its descriptor.
  search.italic_angle = request.DescriptorItalicAngle();
  if (font::IsCjkCharset(query.charset)) {
    record.cjk_synthesis = true;
    record.cjk_weight = query.weight;
    record.cjk_italic = italic_style;
  } else if (QxCheckMyriadPro(name.family)) {
    // Without the roman bit the font is not replaced by a serif face.
    query.pitch_family &= ~pitch_family::kRoman;
  } else {
    query.weight = request.DescriptorWeight();
    query.italic = query.italic || search.italic_angle != 0;
  }
  if (name.style_bits == 0)
    query.weight = request.DescriptorWeight();
  // For CJK fonts and Myriad Pro only the italic flag or a visible slant adds italic here; for
  // other unknown fonts any angle but 0 has already done so.
  query.italic = query.italic || (request.flags & font_flag::kItalic) || font::IsVisibleSlant(search.italic_angle);
  return search;
}

FT_Face CQX_FontMapper::SearchSystem(const SubstituteRequest& request, const Search& search,
                                     CQX_SubstituteFont& record) {
  const SystemFontQuery& query = search.query;
  const bool is_installed = !search.installed_match.empty();
  bool exact = is_installed;
  SystemFontHandle font = info_->MatchFont(query, exact);
  if (exact)
    record.flags |= kExact;
  // An installed font that the matcher did not deliver is tried once more by its own name.
  if (!font && is_installed)
    font = info_->FontByName(search.installed_match);
  if (font)
    return UseSystemFont(font, search, record);

  if (!is_installed) {
    if (query.charset == Charset::Symbol) {
      // The request is made anew without its symbolic flag, with the planned family, weight and
      // angle in place of the original ones. The flag in the record stays as a trace of this.
      record.flags |= kSymbolicRetried;
      return FindSubstFont({query.face_name, request.is_truetype, request.flags & ~font_flag::kSymbolic, query.weight,
                            search.italic_angle},
                           record);
    }
    // Ansi is left out, so an unknown Latin font goes on to the built-in faces. For another
    // charset that has an installed face, the answer is that face or null, never a built-in one.
    if (const auto first_face = FirstFaceOf(query.charset); first_face && query.charset != Charset::Ansi) {
      font = info_->FontByName(*first_face);
      return font ? UseSystemFont(font, search, record) : nullptr;
    }
    record.flags |= kStandard;
  }
  return UseBuiltinFont(record, search.standard_index, search.italic_angle, request.DescriptorWeight(),
                        query.pitch_family);
}

FT_Face CQX_FontMapper::UseSystemFont(const SystemFontHandle& font, const Search& search, CQX_SubstituteFont& record) {
  const SystemFontQuery& query = search.query;
  record.native_handle = info_->NativeHandle(font);
  const CQX_ByteString face_name = info_->FaceName(font).value_or(query.face_name);
  const FT_Face face = LoadSystemFace(font, face_name, query);
  if (!face)
    return nullptr;
  record.family = face_name;
  record.charset = query.charset == Charset::Default ? info_->FontCharset(font).value_or(query.charset) : query.charset;
  // The weight is recorded only where the face does not have it already: kBoldWeight on a bold
  // face leaves the record alone, while on a regular face it is noted.
  if (query.weight != (face->style_flags & FT_STYLE_FLAG_BOLD ? kBoldWeight : kNormalWeight))
    record.weight = query.weight;
  if (query.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC))
    record.italic_angle = font::SyntheticItalicAngle(search.italic_angle);
  return face;
}

FT_Face CQX_FontMapper::LoadSystemFace(const SystemFontHandle& font, const CQX_ByteString& name,
                                       const SystemFontQuery& query) {
  constexpr uint32_t kCollection = CQX_ByteStringView("ttcf").GetTag();
  // An empty buffer asks for the size only. A font that is not part of a collection has no such
  // table and gives 0.
  const uint32_t collection_size = info_->ReadFontTable(font, kCollection, {});
  if (collection_size == 0) {
    const int index = info_->FaceIndex(font);
    const FT_Face cached = manager_.GetCachedFace(name, query.weight, query.italic, index);
    return cached ? cached
                  : manager_.AddCachedFace(name, query.weight, query.italic,
                                           info_->LoadFontTable(font, IQX_SystemFontInfo::kWholeFont), index);
  }
  const auto start_of = [&](uint32_t tag) {
    // Zeroed, so that a table shorter than the checksum range still gives a defined key.
    std::array<uint8_t, font::FaceCache::kChecksumBytes> start = {};
    info_->ReadFontTable(font, tag,
                         std::span(start).first(std::min<size_t>(start.size(), info_->ReadFontTable(font, tag, {}))));
    return start;
  };
  // Of a member of a collection, the whole font is what the file holds from its table directory on.
  const auto face_start = start_of(IQX_SystemFontInfo::kWholeFont);
  // The size and start of the file identify the collection, and the start of the face tells its
  // members apart. The whole file is read only when this finds nothing.
  const FT_Face cached = manager_.GetCachedTTCFace(collection_size, start_of(kCollection), face_start);
  return cached ? cached : manager_.AddCachedTTCFace(info_->LoadFontTable(font, kCollection), face_start);
}

FT_Face CQX_FontMapper::UseBuiltinFont(CQX_SubstituteFont& record, int standard_index, int italic_angle, int weight,
                                       uint8_t pitch_family) {
  // The record's angle and weight stay untouched here, since the standard font already is the
  // wanted variant.
  if (font::IsStandardTextFont(standard_index))
    return builtin_faces_.Get(standard_index);
  record.italic_angle = italic_angle;
  // A weight of 0 means unknown and leaves what the record holds.
  if (weight != 0)
    record.weight = weight;
  // Name lookup before the :: passes over the parameter, so pitch_family::kRoman still means the
  // namespace.
  return builtin_faces_.GetMultipleMaster(pitch_family & pitch_family::kRoman, &record);
}
