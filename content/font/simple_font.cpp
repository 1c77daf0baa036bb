#include "content/font/simple_font.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "content/font/encoding/glyph_list.h"
#include "content/font/face/freetype.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/font_registry.h"
#include "document/objects/objects.h"

namespace {

constexpr uint32_t kCaseDistance = 'a' - 'A';

// As in "ABCDEF+Name" (ISO 32000-1, 9.6.4).
CQX_ByteString WithoutSubsetTag(const CQX_ByteString& name) {
  constexpr int kTagLength = 7;
  return name.GetLength() > kTagLength && name[kTagLength - 1] == '+' ? name.Mid(kTagLength) : name;
}

bool IsKnownWidth(std::optional<float> width) {
  return width >= 1.0f && width < float{UINT16_MAX};
}

bool IsLatin1LowerCase(uint32_t code) {
  return IsAsciiLower(code) || (code >= U'à' && code <= U'ý' && code != U'÷');
}

bool HasCapitalHeight(char32_t unicode) {
  return IsAsciiUpper(unicode) || (unicode >= U'À' && unicode <= U'Ð');
}

bool HasDescender(char32_t unicode) {
  return std::u32string_view(U"gjpqyýþÿ").find(unicode) != std::u32string_view::npos;
}

int WeightOfStem(int stem_v) {
  constexpr int kHeavyStem = 140;
  return SaturateToInt(stem_v < kHeavyStem ? stem_v * 5.0 : stem_v * 4.0 + kHeavyStem);
}

// The codes from `first` to `last` that take the elements of a Widths array, in order.
struct WidthCodes {
  int64_t first = 0;
  int64_t last = 0;
};

// As one viewer reads FirstChar and LastChar: only integers of 32 bits count, and FirstChar is 0 and LastChar 255 when
// they are missing or lie outside the codes.
WidthCodes ClampedWidthCodes(const VUZE_Object* first, const VUZE_Object* last) {
  const auto integer = [](const VUZE_Object* object) -> std::optional<int64_t> {
    const VUZE_Number* number = ObjectCast<VUZE_Number>(object);
    if (!number || !number->IsInteger() || number->GetInteger64() != number->GetInteger())
      return std::nullopt;
    return number->GetInteger64();
  };
  constexpr int64_t kLastCode = kSimpleCodeCount - 1;
  const auto in_codes = [](int64_t code) { return code >= 0 && code <= kLastCode; };
  WidthCodes codes = {integer(first).value_or(0), integer(last).value_or(kLastCode)};
  codes.first = in_codes(codes.first) ? codes.first : 0;
  codes.last = in_codes(codes.last) ? codes.last : kLastCode;
  return codes;
}

// As the other reads them: a real is rounded and an integer keeps its low 32 bits, and bounds that lie outside the
// codes or out of order give the array's first element to code 0 alone.
WidthCodes RoundedWidthCodes(const VUZE_Object* first, const VUZE_Object* last) {
  const auto rounded = [](const VUZE_Object* object) -> int64_t {
    const VUZE_Number* number = ObjectCast<VUZE_Number>(object);
    if (!number)
      return 0;
    return number->IsInteger() ? static_cast<int32_t>(number->GetInteger64())
                               : SaturateToInt(std::floor(double{number->GetNumber()} + 0.5));
  };
  const WidthCodes codes = {rounded(first), rounded(last)};
  return codes.first < 0 || codes.last >= kSimpleCodeCount || codes.first > codes.last ? WidthCodes{} : codes;
}

GlyphDifferences ReadDifferences(const VUZE_Array& array) {
  GlyphDifferences names(kSimpleCodeCount);
  int64_t code = 0;
  for (size_t index = 0; index < array.size(); ++index) {
    const VUZE_Object* element = array.GetElementValue(index);
    if (ObjectCast<VUZE_Number>(element)) {
      code = element->GetInteger();
    } else if (ObjectCast<VUZE_Name>(element)) {
      if (code >= 0 && code < kSimpleCodeCount)
        names[code] = element->GetStringView();
      ++code;
    }
  }
  return names;
}

}  // namespace

bool IsMeasuredGlyph(int standard_font, CQX_ByteStringView name) {
  if (standard_font == kSymbolFont || standard_font == kZapfDingbatsFont) {
    const BaseEncoding own = standard_font == kSymbolFont ? BaseEncoding::Symbol : BaseEncoding::ZapfDingbats;
    for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
      if (PDF_EncodingGlyphName(own, code) == name)
        return true;
    }
    return false;
  }
  for (const BaseEncoding encoding :
       {BaseEncoding::Standard, BaseEncoding::WinAnsi, BaseEncoding::MacRoman, BaseEncoding::PdfDoc}) {
    for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
      if (PDF_EncodingGlyphName(encoding, code) == name)
        return true;
    }
  }
  constexpr std::string_view kCentralEuropean =
      " Abreve abreve Amacron amacron Aogonek aogonek Cacute cacute Ccaron ccaron Dcaron dcaron Dcroat dcroat Ecaron "
      "ecaron Edotaccent edotaccent Emacron emacron Eogonek eogonek Gbreve gbreve Gcommaaccent gcommaaccent Idotaccent "
      "Imacron imacron Iogonek iogonek Kcommaaccent kcommaaccent Lacute lacute Lcaron lcaron Lcommaaccent lcommaaccent "
      "Nacute nacute Ncaron ncaron Ncommaaccent ncommaaccent Ohungarumlaut ohungarumlaut Omacron omacron Racute racute "
      "Rcaron rcaron Rcommaaccent rcommaaccent Sacute sacute Scedilla scedilla Scommaaccent scommaaccent Tcaron tcaron "
      "Tcommaaccent tcommaaccent Uhungarumlaut uhungarumlaut Umacron umacron Uogonek uogonek Uring uring Zacute zacute "
      "Zdotaccent zdotaccent commaaccent Delta greaterequal lessequal lozenge notequal partialdiff radical summation ";
  const std::string word = " " + std::string(name.data(), name.size()) + " ";
  return !name.empty() && kCentralEuropean.find(word) != std::string_view::npos;
}

VUZE_SimpleFont::VUZE_SimpleFont(FontKind kind, VUZE_Document* document, VUZE_Dictionary& dict)
    : VUZE_Font(kind, document, dict) {
  glyphs_.fill(kUnmapped);
  for (std::atomic<uint32_t>& width : agreed_widths_)
    width.store(kWidthNotWorkedOut, std::memory_order_relaxed);
}

void VUZE_SimpleFont::LoadCommon() {
  const VUZE_Dictionary* descriptor = dict_->GetDict("FontDescriptor");
  if (descriptor)
    LoadFontDescriptor(*descriptor);
  LoadWidths(descriptor);
  if (IsEmbedded()) {
    base_font_ = WithoutSubsetTag(base_font_);
    // Without widths one viewer advances by the program and the other by the standard font of the name or the flags.
    if (!has_widths_ && GetKind() != FontKind::Type3) {
      width_sources_ = {kNoStandardFont};
      const VUZE_Object* flags = descriptor ? descriptor->GetElementValue("Flags") : nullptr;
      for (const int source :
           font::StandardFontsForWidths({.name = base_font_.AsView(),
           .has_descriptor = descriptor != nullptr,
           .flags = ObjectCast<VUZE_Number>(flags) ? std::optional(static_cast<uint32_t>(flags->GetInteger()))
                                                   : std::nullopt}))
        width_sources_.push_back(source);
    }
  } else {
    LoadSubstitute();
  }
  if (!(flags_ & font_flag::kSymbolic))
    base_encoding_ = BaseEncoding::Standard;
  const GlyphDifferences differences = LoadEncoding(face_.IsSfnt());
  if (!face_.GetHandle())
    return;
  {
    const CQX_MutexGuard lock(mutex_);
    const font::EngineLock engine_lock;
    LoadGlyphMap(differences);
    MeasureUndefinedCodes(differences);
  }
  MeasureSymbolCodes(differences);
  if (flags_ & font_flag::kAllCap)
    ShowLowerCaseAsCapitals();
  FillMissingMetrics();
  CorrectAscentDescent();
}

void VUZE_SimpleFont::LoadWidths(const VUZE_Dictionary* descriptor) {
  const VUZE_Array* widths = dict_->GetArray("Widths");
  has_widths_ = widths != nullptr;
  const float missing = descriptor ? descriptor->GetNumber("MissingWidth") : 0;
  if (widths) {
    ReadWidths(*widths, missing, 1);
    return;
  }
  // Widths that are no array: one viewer measures the font as if it had none, the other gives the codes within its
  // bounds nothing and the others MissingWidth.
  const VUZE_Object* entry = dict_->GetElementValue("Widths");
  if (!entry || ObjectCast<VUZE_Null>(entry))
    return;
  const WidthCodes rounded = RoundedWidthCodes(dict_->GetElementValue("FirstChar"), dict_->GetElementValue("LastChar"));
  for (int64_t code = 0; code < kSimpleCodeCount; ++code)
    other_widths_[code] = code >= rounded.first && code <= rounded.last ? 0 : missing;
  has_disputed_widths_ = true;
}

// Viewers give every code a width once there is a Widths array, MissingWidth (or 0) to those that the array leaves out;
// they differ on bounds that are missing, out of order, outside the codes or no integers, and one gives 0 rather than
// MissingWidth to a code within the bounds beyond the array's end or whose element is no number.
void VUZE_SimpleFont::ReadWidths(const VUZE_Array& widths, float missing, float scale) {
  const VUZE_Object* first = dict_->GetElementValue("FirstChar");
  const VUZE_Object* last = dict_->GetElementValue("LastChar");
  const WidthCodes clamped = ClampedWidthCodes(first, last), rounded = RoundedWidthCodes(first, last);
  // A word of the array that is no object but begins as a number, as 1e3 does, is one element that is no number to
  // one viewer; the other reads the number that it begins with and then the rest as an element of its own.
  std::vector<const VUZE_Object*> split_elements;
  split_numbers_.clear();
  for (const VUZE_Object* element : widths) {
    const VUZE_Null* stray = element->As<VUZE_Null>();
    const CQX_ByteStringView word = stray ? stray->GetWord().AsView() : CQX_ByteStringView();
    const size_t length = LeadingNumberLength(word);
    if (length == 0 || length == word.size()) {
      split_elements.push_back(element);
      continue;
    }
    split_numbers_.push_back(std::make_unique<VUZE_Number>(word.substr(0, length)));
    split_elements.push_back(split_numbers_.back().get());
    split_elements.push_back(element);
  }
  // The number of the array that gives a code its width within `codes`; none beyond the array's end, or for an
  // element that is no number, which counts as one beyond it.
  const auto number_of = [&](const WidthCodes& codes, int64_t code) -> const VUZE_Number* {
    if (code < codes.first || code > codes.last)
      return nullptr;
    const auto index = static_cast<size_t>(code - codes.first);
    if (&codes == &clamped)
      return index < split_elements.size() ? ObjectCast<VUZE_Number>(split_elements[index]->GetDirect()) : nullptr;
    return ObjectCast<VUZE_Number>(widths.GetElementValue(index));
  };
  const auto width = [&](const WidthCodes& codes, int64_t code, float beyond_array) {
    if (code < codes.first || code > codes.last)
      return missing;
    const VUZE_Number* number = number_of(codes, code);
    return number ? number->GetNumber() * scale : beyond_array;
  };
  for (int64_t code = 0; code < kSimpleCodeCount; ++code) {
    const VUZE_Number* number = number_of(clamped, code);
    widths_[code] = width(clamped, code, missing);
    width_elements_[code] = number;
    // A reader of single precision rounds a number of the array, and cuts MissingWidth down (432.7 advances by 432).
    const float given = number ? number->GetNumber() : missing;
    const std::optional<float> whole = WholeThousandths(given, number != nullptr);
    narrow_widths_[code] = scale == 1 && whole ? std::optional(ReadWidth{given, *whole}) : std::nullopt;
    if (const float other = width(rounded, code, 0); other != widths_[code]) {
      other_widths_[code] = other;
      has_disputed_widths_ = true;
    }
  }
}

void VUZE_SimpleFont::AddWidthSource(int standard_font) {
  if (width_sources_.empty())
    width_sources_.push_back(kNoStandardFont);
  width_sources_.push_back(standard_font);
}

// A TrueType font measured by Symbol or ZapfDingbats without an encoding: viewers take their widths code by code.
bool VUZE_SimpleFont::TakesSymbolWidthsByCode() const {
  const int source = width_sources_.empty() ? kNoStandardFont : width_sources_.front();
  return GetKind() == FontKind::TrueType && (source == kSymbolFont || source == kZapfDingbatsFont) &&
         !dict_->KeyExist("Encoding");
}

void VUZE_SimpleFont::LoadSubstitute() {
  const auto sample = std::ranges::find_if(widths_, IsKnownWidth);
  const auto differs = [&](std::optional<float> width) {
    return IsKnownWidth(width) && SaturateToInt(*width) != SaturateToInt(**sample);
  };
  if (has_widths_ && sample != widths_.end() && std::ranges::none_of(widths_, differs))
    flags_ |= font_flag::kFixedPitch;

  const int weight = WeightOfStem(stem_v_);
  // Without widths viewers measure a multiple-master font as any other.
  if (dict_->GetStringView("Subtype") == "MMType1" && has_widths_) {
    face_.LoadMMSubst(flags_, weight, italic_angle_);
    return;
  }
  CQX_ByteString name = base_font_;
  // Viewers place the text by a standard font's widths then, and so does the layout, with that font's glyphs.
  if (!has_widths_) {
    const VUZE_Dictionary* descriptor = dict_->GetDict("FontDescriptor");
    const VUZE_Object* flags = descriptor ? descriptor->GetElementValue("Flags") : nullptr;
    width_sources_ = font::StandardFontsForWidths(
        {.name = dict_->GetStringView("BaseFont"),
         .has_descriptor = descriptor != nullptr,
         .flags = ObjectCast<VUZE_Number>(flags) ? std::optional(static_cast<uint32_t>(flags->GetInteger()))
                                                 : std::nullopt});
    // A standard font's own name, or an alias of it, still asks for that font by the name that it was given.
    if (CQX_ByteString alias = base_font_; QxMatchStandardFont(alias) != width_sources_.front())
      name = QxGetStandardFontName(width_sources_.front());
    constexpr float kCourierWidth = 600;
    widths_.fill(width_sources_.front() < kHelveticaFont ? std::optional(kCourierWidth) : std::nullopt);
    // A TrueType font gets a substitute that lacks the symbol fonts' glyphs; viewers measure it by their metrics, by
    // the code where no encoding is given.
    if (TakesSymbolWidthsByCode()) {
      const int source = width_sources_.front();
      if (const std::shared_ptr<VUZE_Font> stock = VUZE_FontRegistry::Get().GetStockFont(document_, source)) {
        for (uint32_t code = 0; code < kSimpleCodeCount; ++code)
          widths_[code] = stock->ExactCharWidth(code);
      }
    }
  }
  face_.LoadSubst({name, GetKind() == FontKind::TrueType, flags_, weight, italic_angle_}, false);
}

std::optional<float> VUZE_SimpleFont::NarrowWidth(uint32_t code) const {
  const std::optional<ReadWidth>& read = narrow_widths_[code < kSimpleCodeCount ? code : 0];
  const float width = ExactCharWidth(code);
  if (read && read->given == width)
    return read->narrow;
  return VUZE_Font::NarrowWidth(code);
}

uint32_t VUZE_SimpleFont::WorkOutAgreedWidth(uint32_t code) const {
  const float width = ExactCharWidth(code);
  const std::optional<float> narrow = NarrowWidth(code);
  const bool disputed = MayDisputeWidth(code);
  const WidthRange range = disputed ? WidthRange{} : PlausibleWidths(code);
  const bool agreed = !disputed && std::isfinite(width) && std::trunc(width) == width && narrow &&
                      std::bit_cast<uint32_t>(*narrow) == std::bit_cast<uint32_t>(width) && range.least == width &&
                      range.most == width;
  const uint32_t bits = agreed ? std::bit_cast<uint32_t>(width) : kWidthDisputed;
  agreed_widths_[code].store(bits, std::memory_order_relaxed);
  return bits;
}

WidthRange VUZE_SimpleFont::PlausibleWidths(uint32_t code) const {
  // Asked of every glyph laid out, and most fonts have no such codes.
  if (!undefined_in_program_.empty()) {
    if (const std::optional<ReaderWidths> undefined = UndefinedCodeWidths(code))
      return {std::min(undefined->as_double, undefined->as_single),
              std::max(undefined->as_double, undefined->as_single)};
    if (const auto found = std::ranges::find(undefined_in_program_, code, &UndefinedCode::code);
        found != undefined_in_program_.end())
      return {0, found->most};
  }
  const float own = ExactCharWidth(code);
  WidthRange range = {own, own};
  if (const std::optional<float> other = other_widths_[code < kSimpleCodeCount ? code : 0])
    range = {std::min(own, *other), std::max(own, *other)};
  const char32_t unicode = UnicodeFromCode(code, false);
  for (size_t i = 1; i < width_sources_.size(); ++i) {
    const std::shared_ptr<VUZE_Font> other =
        unicode ? VUZE_FontRegistry::Get().GetStockFont(document_, width_sources_[i]) : nullptr;
    const uint32_t other_code = other ? other->CodeFromUnicode(unicode) : kNoCode;
    // A character that the other font lacks may take any width there.
    constexpr float kEm = 1000;
    if (other_code == kNoCode)
      return {0, std::max(range.most, kEm)};
    const float width = other->ExactCharWidth(other_code);
    range = {std::min(range.least, width), std::max(range.most, width)};
  }
  return range;
}

std::optional<ReaderWidths> VUZE_SimpleFont::WidthsByReader(uint32_t code) const {
  const uint32_t index = code < kSimpleCodeCount ? code : 0;
  const float own = ExactCharWidth(code);
  if (const std::optional<ReaderWidths> undefined =
          undefined_in_program_.empty() ? std::nullopt : UndefinedCodeWidths(code))
    return undefined;
  if (width_sources_.size() > 1) {
    // Known only for an embedded font without widths, which one viewer measures by its program, as the layout does,
    // and the other by one standard font. (Type 3 without widths is measured by Times in both, by other codes.)
    if (width_sources_.size() != 2 || width_sources_.front() != kNoStandardFont || GetKind() == FontKind::Type3 ||
        other_widths_[index])
      return std::nullopt;
    const char32_t unicode = UnicodeFromCode(code, false);
    const std::shared_ptr<VUZE_Font> other =
        unicode ? VUZE_FontRegistry::Get().GetStockFont(document_, width_sources_[1]) : nullptr;
    const uint32_t other_code = other ? other->CodeFromUnicode(unicode) : kNoCode;
    if (other_code == kNoCode)
      return std::nullopt;
    // That viewer cuts the program's advance down to whole thousandths, where the layout rounds it.
    const float program = GlyphFromCode(code) != kNoGlyph ? static_cast<float>(GlyphAdvance(code)) : own;
    return ReaderWidths{other->ExactCharWidth(other_code), program};
  }
  const std::optional<float> other = other_widths_[index];
  if (!other)
    return ReaderWidths{own, own};
  const ReaderGlyph other_glyph = other_glyph_[index] ? ReaderGlyph::Other : ReaderGlyph::Layout;
  ReaderWidths widths = single_reads_layout_[index] ? ReaderWidths{*other, own, other_glyph, ReaderGlyph::Layout}
                                                    : ReaderWidths{own, *other, ReaderGlyph::Layout, other_glyph};
  if (double_shows_nothing_[index])
    widths.double_glyph = ReaderGlyph::None;
  return widths;
}

// A code that the Differences call .notdef, in a font that is neither embedded nor states widths: viewers advance the
// space's code by the space's width. At another code one advances by nothing and the other by the width of the glyph
// that the standard encoding gives the code, or of the space when it gives none.
void VUZE_SimpleFont::MeasureUndefinedCodes(const GlyphDifferences& differences) {
  if (!has_widths_ && IsEmbedded())
    MeasureUndefinedCodesOfProgram(differences);
  if (has_widths_ || IsEmbedded() || TakesSymbolWidthsByCode())
    return;
  const auto width_of = [&](CQX_ByteStringView name) -> float {
    const std::optional<font::GlyphMetrics> glyph =
        font::LoadFittedGlyphMetrics(face_, font::GlyphOfName(face_.GetHandle(), name), 0);
    return glyph ? static_cast<float>(glyph->advance) : 0;
  };
  const float space = widths_[' '].value_or(width_of("space"));
  // The symbol fonts fall back on their own encodings.
  const int source = width_sources_.empty() ? kNoStandardFont : width_sources_.front();
  const BaseEncoding fallback = source == kSymbolFont         ? BaseEncoding::Symbol
                                : source == kZapfDingbatsFont ? BaseEncoding::ZapfDingbats
                                                              : BaseEncoding::Standard;
  const auto standard_width = [&](uint32_t code) {
    const CQX_ByteStringView standard = PDF_EncodingGlyphName(fallback, code);
    return standard.empty() ? space : width_of(standard);
  };
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    // A code that the encoding of a Type 1 font leaves without a glyph: one viewer advances it by the space's width,
    // as the layout then does, and the other by nothing.
    if (GetKind() == FontKind::Type1 && code != ' ' && PDF_CodeGlyphName(base_encoding_, differences, code).empty()) {
      widths_[code] = space;
      other_widths_[code] = 0;
      single_reads_layout_[code] = true;
      double_shows_nothing_[code] = true;
      other_glyph_[code] = true;
      has_disputed_widths_ |= space != 0;
    }
    // A glyph that the standard font's metrics lack: one viewer advances by nothing, the other by the glyph of that
    // name in its font, or else as it would at .notdef.
    const CQX_ByteStringView name = PDF_CodeGlyphName(base_encoding_, differences, code);
    if (name != ".notdef" && (name.empty() || source == kNoStandardFont || IsMeasuredGlyph(source, name)))
      continue;
    if (code == ' ' && name == ".notdef") {
      widths_[code] = space;
      continue;
    }
    const float own = name == ".notdef" ? 0 : width_of(name);
    other_widths_[code] = widths_[code].value_or(std::max(own, standard_width(code)));
    widths_[code] = 0;
    double_shows_nothing_[code] = true;
    other_glyph_[code] = true;
    has_disputed_widths_ |= *other_widths_[code] != 0;
  }
}

namespace {

CQX_RectF GlyphBox(const font::GlyphMetrics& metrics) {
  const CQX_RectI& box = metrics.box;
  return {float(box.left), float(box.right), float(box.bottom), float(box.top)};
}

}  // namespace

// An embedded font without widths, at a code that the Differences call .notdef: one viewer measures the code by the
// program's glyph that it draws there (`GlyphAtUndefinedCode`), cut down to whole thousandths, and the other by its
// standard font's space at the space's code and by nothing elsewhere. That other draws nothing for a Type 1 font, and
// for a TrueType font a glyph of the program (the first, or the code's own through a symbol charmap). The layout finds
// no glyph there, and takes the first viewer's width at the space's code.
void VUZE_SimpleFont::MeasureUndefinedCodesOfProgram(const GlyphDifferences& differences) {
  if ((GetKind() != FontKind::Type1 && GetKind() != FontKind::TrueType) || width_sources_.size() != 2 ||
      width_sources_.front() != kNoStandardFont)
    return;
  // Where the glyph is not known, the code may take the widest advance of the program, or an em.
  constexpr float kEm = 1000;
  const FT_Face face = face_.GetHandle();
  const float widest =
      face->units_per_EM != 0 ? std::max(kEm, face->max_advance_width * kEm / face->units_per_EM) : kEm;
  for (uint32_t code = 0; code < std::min<size_t>(differences.size(), kSimpleCodeCount); ++code) {
    if (differences[code].AsView() != ".notdef")
      continue;
    UndefinedCode undefined;
    undefined.code = code;
    undefined.most = widest;
    const std::optional<uint32_t> other = OtherGlyphAtUndefinedCode(code);
    const std::optional<font::GlyphMetrics> other_metrics =
        other ? font::LoadFittedGlyphMetrics(face_, *other, 0) : std::nullopt;
    // A glyph that paints nothing, as the space's does, shows nothing.
    if (other_metrics && other_metrics->box.right > other_metrics->box.left) {
      undefined.double_glyph = ReaderGlyph::Other;
      undefined.double_box = GlyphBox(*other_metrics);
    }
    const std::optional<uint32_t> glyph = GlyphAtUndefinedCode(code);
    const std::optional<font::GlyphMetrics> metrics =
        glyph && *glyph ? font::LoadFittedGlyphMetrics(face_, *glyph, 0) : std::nullopt;
    // That viewer cuts the program's advance down to whole thousandths, where the metrics round it (317.87 thousandths
    // by 317, not 318): the unscaled advance is still in the glyph slot.
    const double advance = metrics ? static_cast<double>(face->glyph->metrics.horiAdvance) : 0;
    if (glyph)
      undefined.single = static_cast<float>(face->units_per_EM != 0 ? std::trunc(advance * kEm / face->units_per_EM)
                                                                    : std::trunc(advance));
    if (metrics)
      undefined.single_box = GlyphBox(*metrics);
    // The layout advances the space's code as that viewer does, drawing nothing there.
    if (code == ' ' && undefined.single)
      widths_[code] = *undefined.single;
    undefined_in_program_.push_back(undefined);
  }
}

std::optional<uint32_t> VUZE_SimpleFont::GlyphAtUndefinedCode(uint32_t code) const {
  const CQX_ByteStringView name = code == ' ' ? "space" : PDF_EncodingGlyphName(BaseEncoding::Standard, code);
  return name.empty() ? 0 : font::GlyphOfName(face_.GetHandle(), name);
}

std::optional<ReaderWidths> VUZE_SimpleFont::UndefinedCodeWidths(uint32_t code) const {
  const auto found = std::ranges::find(undefined_in_program_, code, &UndefinedCode::code);
  if (found == undefined_in_program_.end() || !found->single)
    return std::nullopt;
  const float program = *found->single;
  const bool is_type1 = GetKind() == FontKind::Type1;
  const bool single_paints = is_type1 ? program != 0 : found->single_box && found->single_box->Width() > 0;
  const ReaderGlyph single_glyph = single_paints ? ReaderGlyph::Other : ReaderGlyph::None;
  if (code != ' ')
    return ReaderWidths{0, program, found->double_glyph, single_glyph};
  const std::shared_ptr<VUZE_Font> standard = VUZE_FontRegistry::Get().GetStockFont(document_, width_sources_[1]);
  const uint32_t space = standard ? standard->CodeFromUnicode(' ') : kNoCode;
  if (space == kNoCode)
    return std::nullopt;
  // Of a Type 1 font both draw nothing there, as the layout does.
  if (is_type1)
    return ReaderWidths{standard->ExactCharWidth(space), program};
  return ReaderWidths{standard->ExactCharWidth(space), program, found->double_glyph, single_glyph};
}

std::optional<CQX_RectF> VUZE_SimpleFont::SingleReaderGlyphBox(uint32_t code) const {
  const auto found = std::ranges::find(undefined_in_program_, code, &UndefinedCode::code);
  if (found == undefined_in_program_.end() || GetKind() != FontKind::TrueType || !found->single)
    return std::nullopt;
  return found->single_box;
}

std::optional<CQX_RectF> VUZE_SimpleFont::DoubleReaderGlyphBox(uint32_t code) const {
  const auto found = std::ranges::find(undefined_in_program_, code, &UndefinedCode::code);
  return found != undefined_in_program_.end() && found->single ? found->double_box : std::nullopt;
}

// Symbol and ZapfDingbats, neither embedded nor with widths: one viewer reads a code by the Differences or else by the
// font's own encoding, whatever base encoding is named, and advances a name that the font lacks by the glyph of the
// code there (by the space where that has none, or by the base encoding's name where the Differences give none); the
// other reads it by the Differences or else by the base encoding
// that is named, but for the standard one, and advances by nothing at a name that the font lacks.
void VUZE_SimpleFont::MeasureSymbolCodes(const GlyphDifferences& differences) {
  const int source = width_sources_.empty() ? kNoStandardFont : width_sources_.front();
  const VUZE_Object* encoding = dict_->GetElementValue("Encoding");
  // Without an encoding both read the font's own, as the font does; so does a stock font, which has no document.
  if (has_widths_ || IsEmbedded() || !encoding || !document_ || (source != kSymbolFont && source != kZapfDingbatsFont))
    return;
  const std::shared_ptr<VUZE_Font> stock = VUZE_FontRegistry::Get().GetStockFont(document_, source);
  if (!stock)
    return;
  const BaseEncoding own = source == kSymbolFont ? BaseEncoding::Symbol : BaseEncoding::ZapfDingbats;
  const VUZE_Dictionary* details = encoding->AsDictionary();
  const CQX_ByteStringView base_name = details                     ? details->GetStringView("BaseEncoding")
                                       : encoding->Is<VUZE_Name>() ? encoding->GetStringView()
                                                                   : CQX_ByteStringView();
  const std::optional<BaseEncoding> named = PDF_EncodingNumberFromName(base_name);
  const BaseEncoding base = named && named != BaseEncoding::Standard ? *named : own;
  const auto width_of = [&](CQX_ByteStringView name) -> std::optional<float> {
    for (uint32_t code = 0; code < kSimpleCodeCount && !name.empty(); ++code) {
      if (PDF_EncodingGlyphName(own, code) == name)
        return stock->ExactCharWidth(code);
    }
    return std::nullopt;
  };
  const float space = stock->ExactCharWidth(' ');
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView difference = code < differences.size() ? differences[code].AsView() : "";
    const CQX_ByteStringView own_name = PDF_EncodingGlyphName(own, code);
    // Where the font's own encoding has no glyph at the code either, the first reads the base encoding's name.
    const std::optional<float> by_base_name =
        difference.empty() && own_name.empty() ? width_of(PDF_EncodingGlyphName(base, code)) : std::nullopt;
    float by_own = by_base_name ? *by_base_name
                                : width_of(difference.empty() ? own_name : difference)
                                      .value_or(own_name.empty() ? space : stock->ExactCharWidth(code));
    const std::optional<float> base_width =
        width_of(difference.empty() ? PDF_EncodingGlyphName(base, code) : difference);
    float by_base = base_width.value_or(0);
    if (code == ' ' && difference == ".notdef")
      by_own = by_base = space;
    single_reads_layout_[code] = false;
    double_shows_nothing_[code] = !base_width && by_base == 0;
    if (by_own == by_base) {
      widths_[code] = by_own;
      other_widths_[code] = std::nullopt;
      continue;
    }
    // The layout keeps what it had where that is one of them; a glyph of the font's own encoding has the first.
    const bool own_first = widths_[code] ? *widths_[code] == by_own
                                         : base_encoding_ == own || base_encoding_ == BaseEncoding::TrueTypeSymbol;
    widths_[code] = own_first ? by_own : by_base;
    other_widths_[code] = own_first ? by_base : by_own;
    single_reads_layout_[code] = own_first;
    other_glyph_[code] = true;
    has_disputed_widths_ = true;
  }
}

GlyphDifferences VUZE_SimpleFont::LoadEncoding(bool has_sfnt_face) {
  const VUZE_Object* encoding = dict_->GetElementValue("Encoding");
  const bool is_fixed = base_encoding_ == BaseEncoding::Symbol || base_encoding_ == BaseEncoding::ZapfDingbats;
  if (!encoding) {
    if (base_font_ == "Symbol")
      base_encoding_ = has_sfnt_face ? BaseEncoding::TrueTypeSymbol : BaseEncoding::Symbol;
    else if (base_font_ == "ZapfDingbats" && !IsEmbedded() && !has_sfnt_face)
      base_encoding_ = BaseEncoding::ZapfDingbats;
    else if (!IsEmbedded() && base_encoding_ == BaseEncoding::None)
      base_encoding_ = BaseEncoding::WinAnsi;
  } else if (encoding->Is<VUZE_Name>() && !is_fixed) {
    if ((flags_ & font_flag::kSymbolic) && base_font_ == "Symbol")
      base_encoding_ = has_sfnt_face ? base_encoding_ : BaseEncoding::Symbol;
    else if (base_font_ == "ZapfDingbats" && !has_sfnt_face)
      base_encoding_ = BaseEncoding::ZapfDingbats;
    else
      ApplyEncodingName(encoding->GetStringView(), has_sfnt_face);
  } else if (const VUZE_Dictionary* details = encoding->AsDictionary()) {
    if (!is_fixed)
      ApplyEncodingName(details->GetStringView("BaseEncoding"), has_sfnt_face);
    if (base_encoding_ == BaseEncoding::None && (!IsEmbedded() || has_sfnt_face))
      base_encoding_ = BaseEncoding::Standard;
    if (const VUZE_Array* differences = details->GetArray("Differences"))
      return ReadDifferences(*differences);
  }
  return {};
}

void VUZE_SimpleFont::ApplyEncodingName(CQX_ByteStringView name, bool has_sfnt_face) {
  if (const std::optional<BaseEncoding> named = PDF_EncodingNumberFromName(name))
    base_encoding_ = named == BaseEncoding::MacExpert && has_sfnt_face ? BaseEncoding::WinAnsi : *named;
}

void VUZE_SimpleFont::ShowLowerCaseAsCapitals() {
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    if (!IsLatin1LowerCase(code) || (glyphs_[code] != kUnmapped && IsEmbedded()))
      continue;
    glyphs_[code] = glyphs_[code - kCaseDistance];
    // Viewers advance by the stated width whichever glyph they show, and a redaction must find the text where they do.
    if (!IsKnownWidth(widths_[code]) && widths_[code - kCaseDistance] != 0.0f)
      widths_[code] = widths_[code - kCaseDistance];
  }
}

void VUZE_SimpleFont::CorrectAscentDescent() {
  if (!IsEmbedded() || HasPlausibleVerticalMetrics())
    return;
  const FT_Face face = face_.GetHandle();
  if (face_.IsSfnt() && face->ascender > 0 && face->descender <= 0 && face->units_per_EM != 0)
    return;
  int top = 0;
  int bottom = 0;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    if (glyphs_[code] == 0 || glyphs_[code] == kUnmapped)
      continue;
    if (HasCapitalHeight(encoding_.unicodes[code]))
      top = std::max(top, CharBBox(code).top);
    else if (HasDescender(encoding_.unicodes[code]))
      bottom = std::min(bottom, CharBBox(code).bottom);
  }
  AdjustVerticalMetrics(top, bottom);
}

void VUZE_SimpleFont::SetUnicode(uint32_t code, char32_t unicode, bool reliable) {
  encoding_.unicodes[code] = unicode;
  reliable_[code] = reliable;
}

void VUZE_SimpleFont::SetUnicodeFromName(uint32_t code, CQX_ByteStringView name) {
  const NamedCharacter character = PDF_UnicodeFromGlyphNameEx(name);
  SetUnicode(code, character.unicode, character.reliable);
}

bool VUZE_SimpleFont::MapCodesBySymbolCharmap() {
  const FT_Face face = face_.GetHandle();
  if (!PDF_SelectCharmap(face, font::kMicrosoftSymbolCharmap))
    return false;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code)
    glyphs_[code] = static_cast<uint16_t>(font::GlyphOfSymbolCode(face, code));
  return HasAnyGlyph();
}

bool VUZE_SimpleFont::HasAnyGlyph() const {
  return std::ranges::any_of(glyphs_, [](uint16_t glyph) { return glyph != 0 && glyph != kUnmapped; });
}

bool VUZE_SimpleFont::IsUnicodeCompatible() const {
  return base_encoding_ != BaseEncoding::None && base_encoding_ != BaseEncoding::Symbol &&
         base_encoding_ != BaseEncoding::ZapfDingbats;
}

uint32_t VUZE_SimpleFont::GlyphFromCode(uint32_t code, bool* is_vertical_form) const {
  if (is_vertical_form)
    *is_vertical_form = false;
  return code < kSimpleCodeCount && glyphs_[code] != kUnmapped ? glyphs_[code] : kNoGlyph;
}

float VUZE_SimpleFont::ExactCharWidth(uint32_t code) const {
  const std::optional<float> width = widths_[code < kSimpleCodeCount ? code : 0];
  return width ? *width : static_cast<float>(GetMetrics(code).width);
}

char32_t VUZE_SimpleFont::UnicodeFromCode(uint32_t code, bool strict) const {
  code %= kSimpleCodeCount;
  return !strict || reliable_[code] ? encoding_.unicodes[code] : 0;
}

uint32_t VUZE_SimpleFont::CodeFromUnicode(char32_t unicode) const {
  const auto found = std::ranges::find(encoding_.unicodes, unicode);
  return found != encoding_.unicodes.end() ? static_cast<uint32_t>(found - encoding_.unicodes.begin()) : kNoCode;
}

const VUZE_SimpleFont::CharMetrics& VUZE_SimpleFont::GetMetrics(uint32_t code) const {
  if (code >= kSimpleCodeCount)
    code = 0;
  if (metrics_loaded_[code].load(std::memory_order_acquire))
    return *metrics_[code];
  const CQX_MutexGuard lock(mutex_);
  if (!metrics_[code]) {
    metrics_[code] = LoadCharMetrics(code);
    metrics_loaded_[code].store(true, std::memory_order_release);
  }
  return *metrics_[code];
}

VUZE_SimpleFont::CharMetrics VUZE_SimpleFont::LoadCharMetrics(uint32_t code) const {
  const FT_Face face = face_.GetHandle();
  if (!face || (glyphs_[code] == kUnmapped && (IsEmbedded() || code == ' ')))
    return {};
  if (glyphs_[code] == kUnmapped) {
    const CharMetrics& space = GetMetrics(' ');
    return {space.box, space.cell, has_widths_ ? 0 : CharWidth(' '), std::nullopt};
  }

  const font::EngineLock lock;
  const int given_width = SaturateToInt(widths_[code].value_or(0));
  const std::optional<font::GlyphMetrics> glyph =
      font::LoadFittedGlyphMetrics(face_, glyphs_[code], IsKnownWidth(widths_[code]) ? given_width : 0);
  if (!glyph)
    return {};
  CharMetrics metrics = {.box = glyph->box, .cell = {}, .width = 0, .unstretched = std::nullopt};
  metrics.cell = {0, std::max(PDF_FontUnitsTo1000(face->ascender, face), glyph->box.top),
                  std::max(glyph->advance, widths_[code] ? given_width : glyph->box.right),
                  std::min(PDF_FontUnitsTo1000(face->descender, face), glyph->box.bottom)};
  if (!has_widths_)
    metrics.width = glyph->advance;
  // Viewers draw a substitute's glyph at its own width, one of them narrowed to the given width where that is less.
  if (IsKnownWidth(widths_[code]) && given_width > 0 && face_.HasSubstituteFlag(substitute_flag::kMultipleMaster)) {
    if (const std::optional<font::GlyphMetrics> own = font::LoadFittedGlyphMetrics(face_, glyphs_[code], 0);
        own && own->advance > 0 && own->advance != given_width) {
      CQX_RectI box = own->box;
      if (own->advance > given_width) {
        for (int32_t* edge : {&box.left, &box.right})
          *edge = SaturateToInt(double{1} * *edge * given_width / own->advance);
      }
      metrics.unstretched = box;
    }
  }
  // A standard font's width, which the substitute's glyph is stretched to.
  if (!has_widths_ && widths_[code] && !IsEmbedded() && glyph->advance != 0) {
    for (int32_t* edge : {&metrics.box.left, &metrics.box.right})
      *edge = SaturateToInt(double{1} * *edge * given_width / glyph->advance);
  }
  return metrics;
}
