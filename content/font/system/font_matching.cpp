// The order in which the system font manager tries to serve a request.

#include "content/font/face/cjk_name_words.h"
#include "content/font/face/freetype.h"
#include "content/font/face/style_words.h"
#include "content/font/system/font_mgr.h"
#include "content/font/system/font_scoring.h"
#include "content/font/system/request_builder.h"
#include "content/font/system/windows_font_mapper.h"

FT_Face CQXFM_FontMgr::MatchFont(const SubstituteRequest& request, CQX_SubstituteFont* record) {
  if (const FT_Face face = provider_ ? provider_->MatchFont(request, record) : nullptr)
    return face;
  const CQXFM_LogFont wanted = font::BuildLogFont(request, record);
  // The two standard symbol fonts are always the built-in ones, whose encodings are known.
  if (CQX_ByteString name = font::Without(request.name, " "); QxMatchStandardFont(name) >= kSymbolFont) {
    if (const FT_Face face = GetStandardFace(wanted, request.is_truetype, record))
      return face;
  }
  return MatchLogFont(wanted, request.is_truetype, record);
}

FT_Face CQXFM_FontMgr::MatchLogFont(CQXFM_LogFont request, bool is_truetype, CQX_SubstituteFont* record) {
  const CQX_MutexGuard lock(*this);
  if (const FT_Face face = provider_ ? provider_->MatchLogFont(request, is_truetype, record) : nullptr)
    return face;
  if (!use_collection_)
    EnumerateSystemFonts();
  LoadCollectionFonts();
  if (record)
    record->charset = request.charset;

  if (const FT_Face face = MatchByName(request, record))
    return face;
  if (const FT_Face face = GetStandardFace(request, is_truetype, record))
    return face;
  if (request.charset == Charset::Symbol && request.Has(font_flag::kSymbolic)) {
    request.charset = Charset::Ansi;
    return MatchLogFont(request, is_truetype, record);
  }
  if (request.charset != Charset::Ansi) {
    if (font::Holds(request.family.AsView(), "KozMinPro"))
      request.flags |= font_flag::kFixedPitch;
    if (const FT_Face face = ScoreMatch(SearchedFonts(), request, Search::ByLikeness, record))
      return face;
  }
  return GetDefaultFace(request, record);
}

FT_Face CQXFM_FontMgr::MatchFontByStyle(uint32_t flags, int weight, int italic_angle, CQX_SubstituteFont* record) {
  if (record) {
    record->weight = weight;
    record->italic_angle = italic_angle;
  }
  return GetDefaultFace({.charset = Charset::Ansi, .italic = italic_angle != 0, .weight = weight, .flags = flags},
                        record);
}

FT_Face CQXFM_FontMgr::MatchByName(const CQXFM_LogFont& request, CQX_SubstituteFont* record) {
  if (const FT_Face face = ScoreMatch(collection_fonts_, request, Search::ByExactName, record))
    return face;
  for (const CQXFM_LogFont& candidate : mapper_ ? mapper_->MapFont(request) : std::vector<CQXFM_LogFont>()) {
    if (const FT_Face face = ScoreMatch(SearchedFonts(), candidate, Search::ByName, record))
      return face;
  }
  if (const FT_Face face = MatchMapperCandidates(request, record))
    return face;
  return ScoreMatch(SearchedFonts(), request, Search::ByExactName, record);
}

FT_Face CQXFM_FontMgr::MatchMapperCandidates(const CQXFM_LogFont& request, CQX_SubstituteFont* record) {
  for (const CQXFM_LogFont& candidate : CQXFM_WindowsFontMapper().MapFont(request)) {
    const Search search = candidate.Has(font_flag::kExactCandidate) ? Search::ByExactName : Search::ByName;
    if (const FT_Face face = ScoreMatch(SearchedFonts(), candidate, search, record))
      return face;
  }
  return nullptr;
}

FT_Face CQXFM_FontMgr::ScoreMatch(const FontDescriptorList& fonts, const CQXFM_LogFont& request, Search search,
                                  CQX_SubstituteFont* record) {
  const bool by_name = search != Search::ByLikeness;
  const CQXFM_FontFileDescriptor* best = font::FindBestFont(fonts, request, by_name, record);
  const FT_Face face = best ? FaceForDescriptor(*best, record) : nullptr;
  if (!face || !record)
    return face;
  record->charset = request.charset;
  record->cjk_synthesis = record->cjk_synthesis || (best->code_pages[0] & font::code_page_bit::kCjk);
  if (search == Search::ByExactName)
    record->flags |= substitute_flag::kExact;
  font::AdjustSubstStyle(request, *best, by_name, *record);
  return face;
}

FT_Face CQXFM_FontMgr::GetStandardFace(const CQXFM_LogFont& request, bool is_truetype, CQX_SubstituteFont* record) {
  const int index = font::StandardFontIndex(request.family);
  const bool is_text_font = font::IsStandardTextFont(index);
  if (index == kNoStandardFont || (is_text_font && request.charset == Charset::Symbol) ||
      (index == kSymbolFont && is_truetype))
    return nullptr;
  const FT_Face face = builtin_faces_.Get(index);
  if (!face || !record)
    return face;
  record->family = is_text_font ? face->family_name : font::BuiltinFamilyName(index);
  if (!is_text_font)
    record->charset = Charset::Symbol;
  record->flags |= substitute_flag::kStandard | substitute_flag::kExact;
  record->weight = 0;
  record->italic_angle = 0;
  return face;
}

FT_Face CQXFM_FontMgr::GetDefaultFace(const CQXFM_LogFont& request, CQX_SubstituteFont* record) {
  if (!QxCheckMyriadPro(request.family))
    return builtin_faces_.GetMultipleMaster(request.Has(font_flag::kSerif), record);
  const int hyphen = request.request_name.Find('-');
  if (record && hyphen >= 0 && QxGetStyleType(request.request_name.Mid(hyphen + 1), NameEnd::Start) == StyleWord::Bold)
    record->weight = kBoldWeight;
  return builtin_faces_.GetMultipleMaster(false, record);
}
