#include "content/font/cid_font.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "content/font/charmap_lookup.h"
#include "content/font/cmap/cid_to_unicode_map.h"
#include "content/font/cmap/cmap.h"
#include "content/font/cmap/code_page_codes.h"
#include "content/font/cmap/map_stream.h"
#include "content/font/cmap/predefined_cmaps.h"
#include "content/font/encoding/predefined_encodings.h"
#include "content/font/face/freetype.h"
#include "content/font/font_registry.h"
#include "content/font/half_width_fallback.h"
#include "core/io/byte_reader.h"
#include "core/text/code_point.h"
#include "document/document.h"

namespace {

bool InfoMentions(const VUZE_Document* document, CQX_ByteStringView key, CQX_WideStringView word) {
  return document && document->GetInfo() && document->GetInfo()->GetUnicodeText(key).Find(word) >= 0;
}

bool IsCourierStd(CQX_ByteStringView name) {
  return name == "CourierStd" || name == "CourierStd-Bold" || name == "CourierStd-BoldOblique" ||
         name == "CourierStd-Oblique";
}

// Empty unless the data is an OpenType font with such a table.
std::span<const uint8_t> FindCffTable(std::span<const uint8_t> data) {
  constexpr size_t kTagSize = 4, kFirstRecord = 12;
  ByteReader font(data);
  if (CQX_ByteStringView(font.Bytes(kTagSize)) != "OTTO")
    return {};
  uint16_t count = font.U16BE();
  for (font.Seek(kFirstRecord); count > 0 && font.Ok(); --count) {
    const CQX_ByteStringView tag = font.Bytes(kTagSize);
    font.U32BE();  // The checksum.
    const uint32_t offset = font.U32BE();
    const uint32_t length = font.U32BE();
    if (tag == "CFF ")
      return font.Ok() && font.Seek(offset) ? font.Bytes(length) : std::span<const uint8_t>();
  }
  return {};
}

// The reader of single precision draws a font that is not embedded by the CIDs' characters where its system info
// names one of Adobe's four collections, and by its ToUnicode map under an identity CMap. Else (Identity, another
// registry, an embedded CMap, or a predefined one of a collection) it takes the glyph of the CID's index, or of its
// CIDToGIDMap stream, in a font of its own whose first glyphs are in the order of the standard strings of CFF (CID 32
// is `question`), and not the layout's.
bool SingleReaderDrawsByIndex(const VUZE_Dictionary& descendant, bool identity_with_text) {
  const VUZE_Dictionary* info = descendant.GetDict("CIDSystemInfo");
  const bool adobe_collection = info && info->GetStringView("Registry") == "Adobe" &&
                                IsAdobeCollection(CollectionFromOrdering(info->GetStringView("Ordering")));
  return !adobe_collection && !identity_with_text;
}

// The styles of a standard family, after the regular one.
constexpr int kBold = 1, kBoldItalic = 2, kItalic = 3;

// The standard font that the reader of single precision draws such a font's glyphs from: Courier for fixed pitch, Times
// for serifs, else Helvetica; bold by the flag or "Bold" in the name, italic by the flag, "Italic" or "Oblique".
int SingleReaderFace(CQX_ByteStringView name, uint32_t flags) {
  const int family = flags & font_flag::kFixedPitch ? kCourierFont
                     : flags & font_flag::kSerif    ? kTimesFont
                                                    : kHelveticaFont;
  const auto has = [name](std::string_view word) { return name.find(word) != name.npos; };
  const bool bold = (flags & font_flag::kForceBold) || has("Bold");
  const bool italic = (flags & font_flag::kItalic) || has("Italic") || has("Oblique");
  return family + (bold && italic ? kBoldItalic : bold ? kBold : italic ? kItalic : 0);
}

// The names of CFF's standard strings from 150 to 228; those from 1 to 149 are the names of the standard encoding,
// in the order of their codes.
constexpr std::array<std::string_view, 79> kLatinStandardStrings = {
    "onesuperior", "logicalnot",  "mu",          "trademark",   "Eth",         "onehalf",       "plusminus",
    "Thorn",       "onequarter",  "divide",      "brokenbar",   "degree",      "thorn",         "threequarters",
    "twosuperior", "registered",  "minus",       "eth",         "multiply",    "threesuperior", "copyright",
    "Aacute",      "Acircumflex", "Adieresis",   "Agrave",      "Aring",       "Atilde",        "Ccedilla",
    "Eacute",      "Ecircumflex", "Edieresis",   "Egrave",      "Iacute",      "Icircumflex",   "Idieresis",
    "Igrave",      "Ntilde",      "Oacute",      "Ocircumflex", "Odieresis",   "Ograve",        "Otilde",
    "Scaron",      "Uacute",      "Ucircumflex", "Udieresis",   "Ugrave",      "Yacute",        "Ydieresis",
    "Zcaron",      "aacute",      "acircumflex", "adieresis",   "agrave",      "aring",         "atilde",
    "ccedilla",    "eacute",      "ecircumflex", "edieresis",   "egrave",      "iacute",        "icircumflex",
    "idieresis",   "igrave",      "ntilde",      "oacute",      "ocircumflex", "odieresis",     "ograve",
    "otilde",      "scaron",      "uacute",      "ucircumflex", "udieresis",   "ugrave",        "yacute",
    "ydieresis",   "zcaron"};

// Empty past the strings above and for .notdef.
CQX_ByteStringView StandardStringName(uint32_t index) {
  constexpr uint32_t kFirstLatin = 150;
  if (index >= kFirstLatin)
    return index - kFirstLatin < kLatinStandardStrings.size()
               ? CQX_ByteStringView(kLatinStandardStrings[index - kFirstLatin])
               : CQX_ByteStringView();
  for (uint32_t code = ' ', named = 0; index > 0 && code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_EncodingGlyphName(BaseEncoding::Standard, code);
    if (!name.IsEmpty() && ++named == index)
      return name;
  }
  return {};
}

DataPrompt PromptIf(bool allowed) {
  return allowed ? DataPrompt::Allowed : DataPrompt::Forbidden;
}

// The bytes of a character's UTF-8 or UTF-16 form as one code.
uint32_t CodeOfUnits(const auto& units) {
  uint32_t code = 0;
  for (const auto unit : units)
    code = code << 8 * sizeof unit | unit;
  return code;
}

}  // namespace

VUZE_CIDFont::VUZE_CIDFont(VUZE_Document* document, VUZE_Dictionary& dict) : VUZE_Font(FontKind::CID, document, dict) {}

VUZE_CIDFont::~VUZE_CIDFont() = default;

namespace {

// Viewers read a descendant of another subtype as no CID font, and show the text as they show a simple font's.
bool IsCidFontSubtype(CQX_ByteStringView subtype) {
  return subtype == "CIDFontType0" || subtype == "CIDFontType2";
}

bool IsKnownCMapName(CQX_ByteStringView name) {
  return name == "Identity-H" || name == "Identity-V" || FindPredefinedCMap(name) != nullptr;
}

const VUZE_Dictionary* OnlyDescendant(const VUZE_Dictionary& dict) {
  const VUZE_Array* descendants = dict.GetArray("DescendantFonts");
  return descendants && descendants->size() == 1 ? descendants->GetDictAt(0) : nullptr;
}

}  // namespace

bool VUZE_CIDFont::NamesNoCMap(const VUZE_Dictionary& dict) {
  if (dict.GetStringView("Subtype") != "Type0" || dict.GetStream("Encoding"))
    return false;
  const VUZE_Dictionary* descendant = OnlyDescendant(dict);
  if (!descendant || !IsCidFontSubtype(descendant->GetStringView("Subtype")))
    return false;
  const auto* name = ObjectCast<VUZE_Name>(dict.GetElementValue("Encoding"));
  return !name || !IsKnownCMapName(name->GetBytes().AsView());
}

bool VUZE_CIDFont::Load() {
  made_by_wps_ =
      InfoMentions(document_, "Creator", QX_WIDE("WPS")) || InfoMentions(document_, "Producer", QX_WIDE("WPS"));
  if (dict_->GetStringView("Subtype") == "TrueType") {
    LoadGBKTrueType();
    return true;
  }
  const VUZE_Dictionary* descendant = OnlyDescendant(*dict_);
  if (!descendant || !IsCidFontSubtype(descendant->GetStringView("Subtype")))
    return false;
  base_font_ = descendant->GetStringView("BaseFont");
  is_cff_ = descendant->GetStringView("Subtype") == "CIDFontType0";
  if (const VUZE_Dictionary* descriptor = descendant->GetDict("FontDescriptor"))
    LoadFontDescriptor(*descriptor);
  if (!LoadCMap())
    return false;
  LoadCollection(*descendant);
  metrics_.LoadHorizontal(*descendant);
  if (IsVertical())
    metrics_.LoadVertical(*descendant);
  if (IsEmbedded())
    PDF_SelectCJKCharmap();
  else
    LoadSubstitute();
  single_reader_draws_by_index_ =
      !IsEmbedded() &&
      SingleReaderDrawsByIndex(*descendant, cmap_->GetCoding() == CMapCoding::Identity && dict_->KeyExist("ToUnicode"));
  if (const VUZE_Stream* map = descendant->GetStream("CIDToGIDMap"); map && single_reader_draws_by_index_)
    single_reader_gids_ = font::ReadMapStream(*map);
  single_reader_face_ = SingleReaderFace(base_font_.AsView(), flags_);
  if (IsEmbedded() || face_.HasSubstituteFlag(substitute_flag::kExact))
    LoadCIDToGIDMap(*descendant);
  FillMissingMetrics();
  CorrectAscentDescent();
  return true;
}

// FreeType finds the glyphs of a bare CID-keyed CFF program by CID, but those of an OpenType font by index.
bool VUZE_CIDFont::LoadProgram(std::span<const uint8_t> data, const VUZE_Dictionary& descriptor) {
  const bool codes_are_indices =
      is_cff_ ? descriptor.KeyExist("FontFile3") && InfoMentions(document_, "Producer", QX_WIDE("Skia/PDF m"))
              : descriptor.KeyExist("FontFile2");
  return (!codes_are_indices && face_.LoadFromMemory(FindCffTable(data))) || face_.LoadFromMemory(data);
}

void VUZE_CIDFont::LoadGBKTrueType() {
  if (const VUZE_Dictionary* descriptor = dict_->GetDict("FontDescriptor"))
    LoadFontDescriptor(*descriptor);
  VUZE_CMapCache& cache = VUZE_FontRegistry::Get().GetCMapCache();
  collection_ = CharacterCollection::GB1;
  cmap_ = cache.GetPredefinedCMap("GBK-EUC-H", DataPrompt::Forbidden);
  cid_to_unicode_ = &cache.GetCID2UnicodeMap(collection_, DataPrompt::Forbidden);
  charmap_lookup_ = std::make_unique<font::CharmapLookup>(face_, false);
  has_narrow_ascii_ = true;
  if (IsEmbedded())
    LoadCIDToGIDMap(*dict_);
  else
    LoadSubstitute();
  FillMissingMetrics();
}

bool VUZE_CIDFont::LoadCMap() {
  if (const VUZE_Name* name = ObjectCast<VUZE_Name>(dict_->GetElementValue("Encoding"))) {
    if (!IsKnownCMapName(name->GetBytes().AsView()))
      return false;
    cmap_ =
        VUZE_FontRegistry::Get().GetCMapCache().GetPredefinedCMap(name->GetBytes(), PromptIf(IsEmbedded() && is_cff_));
  } else if (const VUZE_Stream* stream = dict_->GetStream("Encoding")) {
    const auto embedded = std::make_shared<VUZE_CMap>();
    // A stream that gives neither a codespace nor a CID is no CMap: mutool shows nothing of the text, and poppler
    // moves on over each byte.
    if (!embedded->LoadEmbedded(*stream))
      return false;
    cmap_ = embedded;
  } else {
    return false;
  }
  charmap_lookup_ = std::make_unique<font::CharmapLookup>(face_, IsVertical());
  return true;
}

void VUZE_CIDFont::LoadCollection(const VUZE_Dictionary& descendant) {
  using enum CharacterCollection;
  collection_ = cmap_->GetCollection();
  if (collection_ == None && made_by_wps_ && !IsEmbedded() && dict_->KeyExist("ToUnicode"))
    collection_ = GB1;
  // Of another registry than Adobe's, an ordering names none of its collections, and viewers take none.
  const VUZE_Dictionary* info = descendant.GetDict("CIDSystemInfo");
  if (info && collection_ == None && (!info->KeyExist("Registry") || info->GetStringView("Registry") == "Adobe"))
    collection_ = CollectionFromOrdering(info->GetStringView("Ordering"));

  const bool is_identity = cmap_->GetCoding() == CMapCoding::Identity;
  if (collection_ != None) {
    const DataPrompt prompt = PromptIf(!IsEmbedded() && (is_identity || descendant.KeyExist("W")));
    cid_to_unicode_ = &VUZE_FontRegistry::Get().GetCMapCache().GetCID2UnicodeMap(collection_, prompt);
  } else if (is_identity) {
    flags_ |= font_flag::kUnknownCollection;
  }
}

void VUZE_CIDFont::PDF_SelectCJKCharmap() const {
  const font::EngineLock lock;
  const FT_Face face = face_.GetHandle();
  const bool is_national = !is_cff_ && cmap_->GetCoding() >= CMapCoding::GB && cmap_->GetCoding() <= CMapCoding::Korean;
  if (is_national && font::SelectEncoding(face, font::CharmapEncodingOf(cmap_->GetCollection())))
    return;
  if (!font::SelectEncoding(face, FT_ENCODING_UNICODE) && !is_cff_ && !font::Charmaps(face).empty())
    FT_Set_Charmap(face, font::Charmaps(face).front());
}

void VUZE_CIDFont::LoadSubstitute() {
  courier_as_latin_ = IsCourierStd(base_font_);
  face_.LoadSubst({base_font_, !is_cff_, flags_ | font_flag::kCidFontRequest, SaturateToInt(stem_v_ * 5.0),
                   italic_angle_, CodePageOf(collection_)},
                  IsVertical());
  if (face_.GetSubstitute()->cjk_italic)
    italic_angle_ = kSyntheticItalicAngle;
  if (IsAdobeCollection(collection_))
    half_width_fallback_ =
        std::make_unique<VUZE_CIDHalfWidthFallback>(*this, *charmap_lookup_, metrics_.HasWidthRuns());
}

void VUZE_CIDFont::LoadCIDToGIDMap(const VUZE_Dictionary& owner) {
  if (const VUZE_Stream* stream = owner.GetStream("CIDToGIDMap")) {
    cid_to_gid_ = font::ReadMapStream(*stream);
  } else {
    cid_is_glyph_ = owner.GetStringView("CIDToGIDMap") == "Identity" && collection_ == CharacterCollection::None;
  }
}

void VUZE_CIDFont::CorrectAscentDescent() {
  if (!IsEmbedded() || HasPlausibleVerticalMetrics())
    return;
  const auto box_of = [this](char32_t letter) {
    const uint32_t code = CodeForUnicode(letter);
    const uint32_t glyph = code != 0 && code != kNoCode ? GlyphFromCode(code) : 0;
    return glyph != 0 && glyph != kNoGlyph ? CharBBox(code) : CQX_RectI();
  };
  int top = 0;
  int bottom = 0;
  for (const char32_t letter : std::u32string_view(U"ABCDEFGHIJKLMNOPQRSTUVWXYZÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ"))
    top = std::max(top, box_of(letter).top);
  for (const char32_t letter : std::u32string_view(U"gjpqyýþÿ"))
    bottom = std::min(bottom, box_of(letter).bottom);
  AdjustVerticalMetrics(top, bottom);
}

uint16_t VUZE_CIDFont::CodeToCID(uint32_t code) const {
  return code == kStrayCode ? 0 : cmap_->CIDFromCode(code);
}

bool VUZE_CIDFont::IsVertical() const {
  return cmap_->IsVertical();
}

bool VUZE_CIDFont::IsUnicodeCompatible() const {
  return (cmap_->IsLoaded() && cid_to_unicode_ && cid_to_unicode_->IsLoaded()) ||
         cmap_->GetCoding() != CMapCoding::None;
}

uint32_t VUZE_CIDFont::GetNextCode(CQX_ByteStringView bytes, size_t& offset) const {
  return cmap_->GetCodespace().GetNextCode(bytes, offset);
}

size_t VUZE_CIDFont::CountCodes(CQX_ByteStringView bytes) const {
  return cmap_->GetCodespace().CountCodes(bytes);
}

size_t VUZE_CIDFont::CodeLength(uint32_t code) const {
  return cmap_->GetCodespace().CodeLength(code);
}

float VUZE_CIDFont::ExactCharWidth(uint32_t code) const {
  constexpr float kHalfWidth = 500;
  if (has_narrow_ascii_ && code <= INT8_MAX)
    return code >= ' ' && code <= '~' ? kHalfWidth : 0;
  return metrics_.Width(CodeToCID(code));
}

// The reader of single precision neither draws nor advances past a code that the CMap does not map, reads each stray
// byte as code 0, and cuts the bytes of a code that the ranges hold byte by byte but not as a whole into others; the
// other shows CID 0 for the first two, as the layout does. None where it reads the code as the layout.
std::optional<std::pair<float, ReaderGlyph>> VUZE_CIDFont::SingleReaderWidth(uint32_t code) const {
  if (has_narrow_ascii_)
    return std::nullopt;
  std::array<uint8_t, kMaxCodeLength> bytes;
  const size_t length = code == kStrayCode ? 0 : EncodeCode(code, bytes);
  const std::optional<std::vector<uint32_t>> codes =
      length > 1 ? cmap_->GetCodespace().CodesByValue(CQX_ByteStringView(bytes.data(), length)) : std::nullopt;
  if (codes && (codes->size() != 1 || codes->front() != code)) {
    float width = 0;
    ReaderGlyph glyph = ReaderGlyph::None;
    for (const uint32_t own : *codes) {
      if (cmap_->MapsCode(own)) {
        width += metrics_.Width(CodeToCID(own));
        glyph = ReaderGlyph::Other;
      }
    }
    return std::pair{width, glyph};
  }
  if (!cmap_->MapsCode(code == kStrayCode ? 0 : code))
    return std::pair{0.0f, ReaderGlyph::None};
  if (code == kStrayCode && CodeToCID(0) != 0)
    return std::pair{ExactCharWidth(0), ReaderGlyph::Other};
  return std::nullopt;
}

std::pair<int, int> VUZE_CIDFont::SingleReaderSpacing(uint32_t code) const {
  constexpr uint32_t kSpace = 32;
  const auto spaced = [this](uint32_t own) { return own == kSpace && CodeLength(own) == 1 ? 1 : 0; };
  if (has_narrow_ascii_)
    return {1, spaced(code)};
  std::array<uint8_t, kMaxCodeLength> bytes;
  const size_t length = code == kStrayCode ? 0 : EncodeCode(code, bytes);
  const std::optional<std::vector<uint32_t>> codes =
      length > 1 ? cmap_->GetCodespace().CodesByValue(CQX_ByteStringView(bytes.data(), length)) : std::nullopt;
  if (codes && (codes->size() != 1 || codes->front() != code)) {
    std::pair<int, int> spacing;
    for (const uint32_t own : *codes) {
      if (cmap_->MapsCode(own)) {
        ++spacing.first;
        spacing.second += spaced(own);
      }
    }
    return spacing;
  }
  if (!cmap_->MapsCode(code == kStrayCode ? 0 : code))
    return {0, 0};
  return {1, code == kStrayCode ? 0 : spaced(code)};
}

bool VUZE_CIDFont::HasUncertainWidths() const {
  return metrics_.HasOtherWidths() || (!has_narrow_ascii_ && !cmap_->MapsEveryCode());
}

WidthRange VUZE_CIDFont::PlausibleWidths(uint32_t code) const {
  const float own = ExactCharWidth(code);
  const std::optional<WidthSpan> other =
      has_narrow_ascii_ && code <= INT8_MAX ? std::nullopt : metrics_.OtherWidth(CodeToCID(code));
  WidthRange widths =
      other ? WidthRange{std::min(own, other->least), std::max(own, other->most)} : WidthRange{own, own};
  if (const auto single = SingleReaderWidth(code))
    widths = {std::min(widths.least, single->first), std::max(widths.most, single->first)};
  return widths;
}

// The glyph of the CID's index, or of its CIDToGIDMap stream.
std::optional<uint32_t> VUZE_CIDFont::SingleReaderGlyphIndex(uint32_t code) const {
  uint32_t glyph = CodeToCID(code);
  if (single_reader_gids_) {
    ByteReader map(single_reader_gids_->Span());
    map.Skip(glyph * sizeof(uint16_t));
    glyph = map.U16BE();
    if (!map.Ok())
      return std::nullopt;
  }
  return glyph;
}

// By index, the standard strings from the space to the tilde are those of ASCII, but for `quoteright` and `quoteleft`.
bool VUZE_CIDFont::SingleReaderDrawsLayoutGlyph(uint32_t code) const {
  constexpr uint32_t kSpace = 1, kTilde = 95, kQuoteRight = 8, kQuoteLeft = 65;
  const std::optional<uint32_t> glyph = SingleReaderGlyphIndex(code);
  if (!glyph)
    return false;
  const char32_t unicode = UnicodeForSubstitute(code);
  return *glyph >= kSpace && *glyph <= kTilde && *glyph != kQuoteRight && *glyph != kQuoteLeft &&
         unicode == ' ' + *glyph - kSpace;
}

// That reader stretches the standard font's glyph of the index's name to the code's width, which it reads as the
// layout does where it does not read the code otherwise. None for a glyph that the standard font lacks, or of no
// standard string's name.
std::optional<CQX_RectF> VUZE_CIDFont::SingleReaderGlyphBox(uint32_t code) const {
  if (!single_reader_draws_by_index_ || SingleReaderWidth(code) || SingleReaderDrawsLayoutGlyph(code))
    return std::nullopt;
  const std::optional<uint32_t> glyph = SingleReaderGlyphIndex(code);
  const CQX_ByteStringView name = glyph ? StandardStringName(*glyph) : CQX_ByteStringView();
  if (name.IsEmpty())
    return std::nullopt;
  // The obliques of Helvetica are its upright glyphs slanted about the baseline.
  constexpr float kSlant = 0.2126f;  // tan 12°
  const int style = single_reader_face_ % 4;
  const bool oblique = single_reader_face_ >= kHelveticaFont && single_reader_face_ < kTimesFont &&
                       (style == kBoldItalic || style == kItalic);
  const int upright = oblique ? single_reader_face_ - style + (style == kBoldItalic) : single_reader_face_;
  const std::shared_ptr<VUZE_Font> standard = VUZE_FontRegistry::Get().GetStockFont(document_, upright);
  if (!standard)
    return std::nullopt;
  const CQX_FontFace& face = standard->GetFace();
  const font::EngineLock lock;
  const uint32_t own = face.GetHandle() ? font::GlyphOfName(face.GetHandle(), name) : 0;
  const std::optional<font::GlyphMetrics> metrics =
      own != 0 ? font::LoadFittedGlyphMetrics(face, own, 0) : std::nullopt;
  if (!metrics || metrics->advance <= 0)
    return std::nullopt;
  const float stretch = ExactCharWidth(code) / static_cast<float>(metrics->advance);
  const CQX_RectI& box = metrics->box;
  const float slant = upright != single_reader_face_ ? kSlant : 0;
  return CQX_RectF((box.left + slant * box.bottom) * stretch, (box.right + slant * box.top) * stretch,
                   float(box.bottom), float(box.top));
}

std::vector<VUZE_CIDFont::MappedCodeWidth> VUZE_CIDFont::CodesByMappings(CQX_ByteStringView bytes) const {
  std::vector<MappedCodeWidth> codes;
  if (has_narrow_ascii_ || cmap_->CutsByRanges())
    return codes;
  for (size_t offset = 0; offset < bytes.size();) {
    const VUZE_CMap::MappedCode code = cmap_->NextMappedCode(bytes, offset);
    const std::optional<WidthSpan> other = metrics_.OtherWidth(code.cid);
    codes.push_back({code.length, other ? other->least : metrics_.Width(code.cid), code.cid});
    offset += code.length;
  }
  return codes;
}

// Where viewers read W apart, the layout takes the widths as the reader of single precision reads them, and the other
// is that of double precision; for codes that the first reads otherwise (above), as the other.
std::optional<ReaderWidths> VUZE_CIDFont::WidthsByReader(uint32_t code) const {
  const float own = ExactCharWidth(code);
  const std::optional<WidthSpan> other =
      has_narrow_ascii_ && code <= INT8_MAX ? std::nullopt : metrics_.OtherWidth(CodeToCID(code));
  if (other && other->least != other->most)
    return std::nullopt;
  ReaderWidths widths{other ? other->least : own, own};
  if (const auto single = SingleReaderWidth(code)) {
    std::tie(widths.as_single, widths.single_glyph) = *single;
  } else if (single_reader_draws_by_index_ && !SingleReaderDrawsLayoutGlyph(code)) {
    widths.single_glyph = ReaderGlyph::Other;
  }
  return widths;
}

std::optional<float> VUZE_CIDFont::NarrowWidth(uint32_t code) const {
  return WholeThousandths(ExactCharWidth(code));
}

char32_t VUZE_CIDFont::UnicodeFromCID(uint16_t cid) const {
  return cid_to_unicode_ ? cid_to_unicode_->Lookup(cid) : 0;
}

char32_t VUZE_CIDFont::UnicodeFromCode(uint32_t code, bool strict) const {
  switch (cmap_->GetCoding()) {
    case CMapCoding::UCS2:
    case CMapCoding::UTF16:
      if (code <= UINT16_MAX)
        return code;
      return IsHighSurrogate(code >> 16) && IsLowSurrogate(code & UINT16_MAX) ? CombineSurrogates(code >> 16, code) : 0;
    case CMapCoding::Identity:
      return UnicodeFromCID(CodeToCID(code));
    default:
      // Without its mappings the CMap gives no true CIDs, but its codes are still those of the code page.
      if (!cmap_->IsLoaded() && cmap_->GetCodeForm() == CodeForm::CodePage)
        return font::UnicodeFromCodePage(CodePageOf(cmap_->GetCollection()), code);
      return strict ? 0 : UnicodeFromCID(CodeToCID(code));
  }
}

CQX_WideString VUZE_CIDFont::UnicodeSequenceFromCode(uint32_t code) const {
  return cid_to_unicode_ ? cid_to_unicode_->LookupSequence(CodeToCID(code)) : CQX_WideString();
}

uint32_t VUZE_CIDFont::CodeFromUnicode(char32_t unicode) const {
  switch (cmap_->GetCodeForm()) {
    case CodeForm::Ucs2:
      return unicode <= UINT16_MAX ? unicode : 0;
    case CodeForm::Utf8:
      return CodeOfUnits(TextOfCodePoint(unicode).EncodeUTF8().Bytes());
    case CodeForm::Utf16:
      return CodeOfUnits(TextOfCodePoint(unicode));
    case CodeForm::Utf32:
      return unicode;
    case CodeForm::CodePage:
      return font::CodeInCodePage(CodePageOf(cmap_->GetCollection()), unicode);
    case CodeForm::Other:
      break;
  }
  return SearchCode(unicode);
}

uint32_t VUZE_CIDFont::SearchCode(char32_t unicode) const {
  if (cmap_->GetCoding() == CMapCoding::None || !cid_to_unicode_)
    return 0;
  for (auto cid = cid_to_unicode_->FindCID(unicode); cid; cid = cid_to_unicode_->FindCID(unicode, *cid + 1)) {
    if (cmap_->GetCoding() == CMapCoding::Identity)
      return *cid;
    if (const std::optional<uint32_t> code = cmap_->CodeFromCID(*cid))
      return *code;
  }
  return 0;
}
