#include "content/font/type3_font.h"

#include <algorithm>
#include <cmath>

#include "content/font/encoding/glyph_list.h"
#include "content/font/face/freetype.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/font_registry.h"
#include "content/page/form_xobject.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/text_object.h"
#include "document/objects/objects.h"

namespace {

constexpr float kThousandths = 1000;
constexpr int kMaxNesting = 4;
// Beyond this many objects a glyph's painting counts as one box.
constexpr size_t kMaxPaintedBoxes = 64;
constexpr int kMaxFormDepth = 16;

bool IsClippedByPath(const VUZE_GraphicsObject& object) {
  return object.clip_path().PathCount() > 0 && object.clip_path().TextCount() == 0;
}

// Whether all that an object paints lies within its box, or within the box of a clip path. A shading fills the whole
// clip, and a glyph of a Type 3 font may paint beyond any box it states.
bool HasKnownBounds(const VUZE_GraphicsObject& object, int depth) {
  if (IsClippedByPath(object))
    return true;
  if (const auto* text = object.As<VUZE_TextObject>())
    return !text->font() || text->font()->GetKind() != FontKind::Type3;
  if (const auto* form = object.As<VUZE_FormObject>()) {
    if (!form->form)
      return true;
    if (depth >= kMaxFormDepth || !form->form->IsComplete())
      return false;
    for (const VUZE_GraphicsObject& inner : form->form->objects()) {
      if (!HasKnownBounds(inner, depth + 1))
        return false;
    }
    return true;
  }
  return object.type() != PageObjectType::Shading;
}

// Counts the glyph procedures that this thread is inside of. They may belong to different fonts, and are reached
// through the content parser, so no argument can carry the count.
class NestingLevel {
 public:
  NestingLevel() { ++depth_; }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

  static int Depth() { return depth_; }

 private:
  static inline thread_local int depth_ = 0;
};

}  // namespace

VUZE_Type3Char::VUZE_Type3Char() = default;

VUZE_Type3Char::~VUZE_Type3Char() = default;

bool VUZE_Type3Font::Load() {
  font_matrix_ = dict_->GetMatrix("FontMatrix");
  LoadFontBox();
  LoadScaledWidths();
  if (dict_->GetElementValue("Encoding"))
    differences_ = LoadEncoding(false);
  for (uint32_t code = 0; code < differences_.size(); ++code) {
    const char32_t unicode = PDF_UnicodeFromGlyphName(differences_[code]) & ~kGlyphVariantBit;
    SetUnicode(code, unicode ? unicode : code, PDF_UnicodeFromGlyphNameEx(differences_[code]).reliable);
  }
  return true;
}

void VUZE_Type3Font::LoadFontBox() {
  const VUZE_Array* array = dict_->GetArray("FontBBox");
  if (!array)
    return;
  const auto edge = [&](size_t index, float scale) {
    return SaturateToInt(array->GetNumberAt(index) * scale * kThousandths);
  };
  const CQX_RectI box(edge(0, font_matrix_.a), edge(3, font_matrix_.d), edge(2, font_matrix_.a),
                      edge(1, font_matrix_.d));
  if (box.left < box.right && box.bottom < box.top)
    font_box_ = box;
}

// Viewers scale a width by the font matrix; one of them multiplies in single precision and cuts the thousandths of text
// space that it gets down to a whole number, so a width such as 55.6 under 0.01 advances it by 555 where the other
// advances by 556.
void VUZE_Type3Font::LoadScaledWidths() {
  const VUZE_Array* widths = dict_->GetArray("Widths");
  // Without widths viewers measure the text by standard fonts, each in its own way (MeasureAsViewers).
  if (!widths) {
    without_widths_ = true;
    other_widths_.fill(0);
    has_disputed_widths_ = true;
    AddWidthSource(kTimesFont);
    return;
  }
  ReadWidths(*widths, 0, 1);
  declared_widths_ = widths_;
  other_widths_.fill(std::nullopt);
  has_disputed_widths_ = false;
  // A code that the array leaves out advances by MissingWidth in thousandths of text space, which the font matrix does
  // not scale, in one viewer, and by nothing in the other.
  const VUZE_Dictionary* descriptor = dict_->GetDict("FontDescriptor");
  ReadWidths(*widths, descriptor ? descriptor->GetNumber("MissingWidth") : 0, font_matrix_.a * kThousandths);
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    if (!width_elements_[code] && widths_[code] && *widths_[code] != 0 && !other_widths_[code]) {
      other_widths_[code] = 0;
      has_disputed_widths_ = true;
    }
    if (!declared_widths_[code] || !widths_[code] || other_widths_[code])
      continue;
    if (const std::optional<float> cut = NarrowWidth(code); cut && *cut != *widths_[code]) {
      other_widths_[code] = *cut;
      has_disputed_widths_ = true;
    }
  }
}

std::optional<float> VUZE_Type3Font::DeclaredWidth(uint32_t code) const {
  return code < kSimpleCodeCount ? declared_widths_[code] : std::nullopt;
}

// The reader of dictionaries may make a float of a number a unit off the nearest, where that viewer is not: its
// numbers are taken again from their decimals.
std::optional<float> VUZE_Type3Font::NarrowWidth(uint32_t code) const {
  if (!DeclaredWidth(code))
    return std::nullopt;
  const VUZE_Object* element = code < kSimpleCodeCount ? width_elements_[code] : nullptr;
  const auto* number = ObjectCast<VUZE_Number>(element);
  // MissingWidth, which that viewer does not take, is no width that it cuts down.
  if (!number && ExactCharWidth(code) != 0)
    return std::nullopt;
  const auto declared = static_cast<float>(number ? number->GetDecimal() : 0);
  const auto scale = static_cast<float>(dict_->GetDecimalMatrix("FontMatrix").a);
  const float in_text_space = declared * scale;
  return WholeThousandths(in_text_space * kThousandths, false);
}

void VUZE_Type3Font::SetPageResources(VUZE_Dictionary* resources) {
  const CQX_MutexGuard lock(mutex_);
  page_resources_ = resources;
}

std::shared_ptr<const VUZE_Type3Char> VUZE_Type3Font::LoadChar(uint32_t code) const {
  const CQX_MutexGuard lock(mutex_);
  if (code >= kSimpleCodeCount || being_parsed_[code])
    return nullptr;
  std::shared_ptr<VUZE_Type3Char>& glyph = chars_[code];
  // A glyph that missed a resource gets one more try, once the page's resources are there.
  const bool retry = glyph && glyph->resource_missing && page_resources_;
  if ((glyph && !retry) || NestingLevel::Depth() >= kMaxNesting)
    return glyph;
  VUZE_Stream* procedure = FindProcedure(code);
  if (!procedure)
    return nullptr;
  being_parsed_[code] = true;
  glyph = ParseChar(code, *procedure);
  being_parsed_[code] = false;
  if (retry)
    glyph->resource_missing = false;
  return glyph;
}

VUZE_Stream* VUZE_Type3Font::FindProcedure(uint32_t code) const {
  const CQX_ByteStringView name = PDF_CodeGlyphName(base_encoding_, differences_, code);
  const VUZE_Dictionary* procedures = document_ && !name.empty() ? dict_->GetDict("CharProcs") : nullptr;
  return procedures ? procedures->GetStream(name) : nullptr;
}

std::shared_ptr<VUZE_Type3Char> VUZE_Type3Font::ParseChar(uint32_t code, VUZE_Stream& procedure) const {
  const NestingLevel level;
  VUZE_Dictionary* own_resources = dict_->GetDict("Resources");
  auto glyph = std::make_shared<VUZE_Type3Char>();
  glyph->form =
      std::make_unique<VUZE_FormXObject>(*document_, own_resources ? own_resources : page_resources_, procedure);
  Type3GlyphMetrics declared;
  FormParseArguments arguments;
  arguments.glyph = &declared;
  arguments.level = NestingLevel::Depth();
  glyph->form->ParseAll(arguments);

  glyph->colored = declared.colored;
  glyph->resource_missing = declared.resource_missing;
  glyph->width = SaturateToInt(static_cast<float>(declared.width) * font_matrix_.GetXUnit() + 0.5f);
  glyph->box = BoxInTextSpace(code, declared.box, *glyph->form);
  NotePaint(*glyph);
  if (glyph->form->ObjectCount() == 0)
    glyph->form.reset();
  return glyph;
}

// Producers often declare the font's whole box, or none, for every glyph; then what the glyph draws counts.
CQX_RectI VUZE_Type3Font::BoxInTextSpace(uint32_t code, const CQX_RectI& declared, const VUZE_FormXObject& form) const {
  const int width = QxRoundFloatToInt(widths_[code].value_or(0));
  const bool credible = declared.right > declared.left && declared.top > declared.bottom && width > 0 &&
                        QxRoundFloatToInt(static_cast<float>(declared.Width()) * font_matrix_.GetXUnit()) <= width;
  const auto unscaled = [](int value) { return static_cast<float>(value) / kThousandths; };
  const CQX_RectF in_glyph_space = credible ? CQX_RectF(unscaled(declared.left), unscaled(declared.right),
                                                        unscaled(declared.bottom), unscaled(declared.top))
                                            : form.ComputeBBox();
  CQX_RectF box = font_matrix_.MapRect(in_glyph_space);
  box.Union(UntranslatedFontMatrix().MapRect(in_glyph_space));
  const auto scaled = [](float value) { return QxRoundFloatToInt(value * kThousandths); };
  return {scaled(box.left), scaled(box.top), scaled(box.right), scaled(box.bottom)};
}

void VUZE_Type3Font::NotePaint(VUZE_Type3Char& glyph) const {
  const VUZE_FormXObject& form = *glyph.form;
  glyph.unbounded = !form.IsComplete();
  const auto to_text_space = [&](const CQX_RectF& box, const CQX_AffineMatrix& matrix) {
    const CQX_RectF mapped = matrix.MapRect(box);
    const auto scaled = [](float value) { return SaturateToInt(value * kThousandths); };
    return CQX_RectI(scaled(mapped.left), scaled(mapped.top), scaled(mapped.right), scaled(mapped.bottom));
  };
  const bool translated = font_matrix_.e != 0 || font_matrix_.f != 0;
  const auto add = [&](const CQX_RectF& box) {
    glyph.painted.push_back(to_text_space(box, font_matrix_));
    if (translated)
      glyph.painted.push_back(to_text_space(box, UntranslatedFontMatrix()));
  };
  std::optional<CQX_RectF> all;
  for (const VUZE_GraphicsObject& object : form.objects()) {
    if (object.type() == PageObjectType::Empty)
      continue;
    if (!HasKnownBounds(object, 0)) {
      glyph.unbounded = true;
      return;
    }
    CQX_RectF box = object.bbox;
    box.Normalize();
    if (IsClippedByPath(object))
      box.Intersect(object.clip_path().ComputeBox());
    if (box.IsEmpty())
      continue;
    add(box);
    if (all)
      all->Union(box);
    else
      all = box;
  }
  if (glyph.painted.size() > kMaxPaintedBoxes) {
    glyph.painted.clear();
    add(*all);
  }
}

// One viewer draws the glyphs without the translation of the font matrix.
CQX_AffineMatrix VUZE_Type3Font::UntranslatedFontMatrix() const {
  return {font_matrix_.a, font_matrix_.b, font_matrix_.c, font_matrix_.d, 0, 0};
}

std::optional<std::vector<CQX_RectI>> VUZE_Type3Font::PaintedBoxes(uint32_t code) const {
  if (code >= kSimpleCodeCount || !FindProcedure(code))
    return std::vector<CQX_RectI>();
  const std::shared_ptr<const VUZE_Type3Char> glyph = LoadChar(code);
  if (!glyph || glyph->unbounded)
    return std::nullopt;
  return glyph->painted;
}

float VUZE_Type3Font::ExactCharWidth(uint32_t code) const {
  if (code < kSimpleCodeCount && widths_[code])
    return *widths_[code];
  const std::shared_ptr<const VUZE_Type3Char> glyph = LoadChar(code);
  return glyph && glyph->box.left >= 0 ? static_cast<float>(glyph->width) : 0;
}

CQX_RectI VUZE_Type3Font::CharBBox(uint32_t code) const {
  const std::shared_ptr<const VUZE_Type3Char> glyph = LoadChar(code);
  return glyph ? glyph->box : CQX_RectI();
}

// A Type 3 font without Widths is measured by a standard font in both viewers, and they disagree on which and by what
// name. poppler takes the one that a standard name in BaseFont gives, else the descriptor's flags, else Times-Roman, by
// the name that the Differences or else the base encoding (the standard one without) give the code: it advances by
// nothing at a name that the font's metrics lack, but at the space's code by the space, and draws the procedure there.
// mutool draws the text in Times-Roman by the standard encoding's name of each code, whatever font or names are
// given, and advances by 250 where that encoding has none, drawing nothing. Neither scales the width by the font
// matrix. Where poppler's font is Symbol or ZapfDingbats, whose own encodings it then reads, the widths stay unknown.
// Widths that are no array poppler ignores as well.
void VUZE_Type3Font::MeasureAsViewers() const {
  if (!without_widths_ || !document_)
    return;
  const VUZE_Dictionary* descriptor = dict_->GetDict("FontDescriptor");
  const VUZE_Object* flags = descriptor ? descriptor->GetElementValue("Flags") : nullptr;
  const int source =
      font::StandardFontsForWidths({.name = dict_->GetStringView("BaseFont"),
                                    .has_descriptor = descriptor != nullptr,
                                    .flags = ObjectCast<VUZE_Number>(flags)
                                                 ? std::optional(static_cast<uint32_t>(flags->GetInteger()))
                                                 : std::nullopt})
          .front();
  if (source == kSymbolFont || source == kZapfDingbatsFont)
    return;
  const std::shared_ptr<VUZE_Font> own = VUZE_FontRegistry::Get().GetStockFont(document_, source);
  const std::shared_ptr<VUZE_Font> times = VUZE_FontRegistry::Get().GetStockFont(document_, kTimesFont);
  if (!own || !times)
    return;
  // Widths that are no array, but for null, the other viewer advances by nothing, drawing the procedures.
  const VUZE_Object* given = dict_->GetElementValue("Widths");
  const bool drawn_in_times = !given || given->As<VUZE_Null>();
  const font::EngineLock lock;
  const auto width_in = [](const VUZE_Font& stock, CQX_ByteStringView name) -> std::optional<float> {
    const CQX_FontFace& face = stock.GetFace();
    const std::optional<font::GlyphMetrics> glyph =
        font::LoadFittedGlyphMetrics(face, font::GlyphOfName(face.GetHandle(), name), 0);
    return glyph ? std::optional(static_cast<float>(glyph->advance)) : std::nullopt;
  };
  constexpr float kUnnamedInTimes = 250;
  const BaseEncoding base = base_encoding_ == BaseEncoding::None ? BaseEncoding::Standard : base_encoding_;
  for (uint32_t code = 0; code < kSimpleCodeCount; ++code) {
    const CQX_ByteStringView name = PDF_CodeGlyphName(base, differences_, code);
    const std::optional<float> by_name = !name.empty() && IsMeasuredGlyph(source, name) ? width_in(*own, name)
                                         : code == ' '                                  ? width_in(*own, "space")
                                                                                        : std::optional<float>(0);
    const CQX_ByteStringView standard = PDF_EncodingGlyphName(BaseEncoding::Standard, code);
    const std::optional<float> by_code = !drawn_in_times    ? std::optional<float>(0)
                                         : standard.empty() ? std::optional(kUnnamedInTimes)
                                                            : width_in(*times, standard);
    if (!by_name || !by_code)
      continue;
    const ReaderGlyph procedure = FindProcedure(code) ? ReaderGlyph::Layout : ReaderGlyph::None;
    viewer_widths_[code] = ReaderWidths{*by_name, *by_code, procedure,
                                        !drawn_in_times    ? procedure
                                        : standard.empty() ? ReaderGlyph::None
                                                           : ReaderGlyph::Other};
  }
}

std::optional<ReaderWidths> VUZE_Type3Font::WidthsByReader(uint32_t code) const {
  if (without_widths_) {
    if (!viewers_measured_.load(std::memory_order_acquire)) {
      const std::lock_guard lock(viewers_measuring_);
      if (!viewers_measured_.load(std::memory_order_relaxed)) {
        MeasureAsViewers();
        viewers_measured_.store(true, std::memory_order_release);
      }
    }
    return code < kSimpleCodeCount ? viewer_widths_[code] : std::nullopt;
  }
  return VUZE_SimpleFont::WidthsByReader(code);
}

WidthRange VUZE_Type3Font::PlausibleWidths(uint32_t code) const {
  if (const std::optional<ReaderWidths> widths = without_widths_ ? WidthsByReader(code) : std::nullopt) {
    const float own = ExactCharWidth(code);
    return {std::min({own, widths->as_double, widths->as_single}),
            std::max({own, widths->as_double, widths->as_single})};
  }
  return VUZE_SimpleFont::PlausibleWidths(code);
}

bool VUZE_Type3Font::GetGlyphNameMap(GlyphNameMap& names) const {
  const size_t count_before = names.size();
  for (uint32_t code = 0; code < differences_.size(); ++code) {
    if (!differences_[code].empty())
      names.emplace(code, differences_[code].AsView());
  }
  return names.size() > count_before;
}
