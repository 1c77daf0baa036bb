#include "content/page/objects/summed_position.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "content/font/cid_font.h"
#include "content/font/font.h"
#include "content/font/simple_font.h"
#include "content/font/type3_font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/objects/text_object.h"

namespace {

constexpr double kThousandth = 0.001;
constexpr double kThousandths = 1000;
constexpr float kSingleThousandth = 0.001f;
// A way between two sums is a whole number of thousandths of a size within this much.
constexpr double kWholeThousandth = 1e-3;
// Farther than any page reaches, in thousandths of the font size; floats hold every whole number up to it.
constexpr double kFarthest = 1e7;
// The sizes other than the font's in whose thousandths the way past text cut out is tried, largest first.
constexpr float kSplitSizes[] = {1, 0.1f, 0.01f};

// Whole floats below this are their own decimals, which readers read as they are.
constexpr float kOwnDecimals = 1e7;

// As readers of double precision read it from the content.
double Read(float value) {
  if (std::fabs(value) < kOwnDecimals && std::trunc(value) == value)
    return value == 0 ? 0 : value;
  return content::ReadByDigits(content::Decimal(value));
}

// Readers read the horizontal scale as a percentage and take the fraction, the one multiplying by 0.01 and the other
// dividing by 100.
constexpr double kPerCent = 0.01;
constexpr float kHundred = 100;

}  // namespace

// The bytes of characters as the string gave them.
std::string BytesOfItems(const VUZE_CIDFont& font, std::span<const TextItem> items) {
  std::string bytes;
  for (const TextItem& item : items) {
    std::array<uint8_t, kMaxCodeLength> encoded;
    if (item.code == kStrayCode)
      bytes += static_cast<char>(item.stray);
    else
      bytes.append(reinterpret_cast<const char*>(encoded.data()), font.EncodeCode(item.code, encoded));
  }
  return bytes;
}

AdvanceNumbers AdvanceNumbers::Of(const VUZE_TextStateData& state) {
  // The run's matrix holds the horizontal scale, which the content gave in a Tz.
  const double scale = content::Decimal(state.horizontal_scale);
  const PreciseMatrix& matrix = state.content_matrix;
  const PreciseMatrix line{content::MatrixTerm(matrix.a / scale),
                           content::MatrixTerm(matrix.b / scale),
                           content::MatrixTerm(matrix.c),
                           content::MatrixTerm(matrix.d),
                           0,
                           0};
  AdvanceNumbers numbers =
      ForAdjustments(state.font_size, state.horizontal_scale, line, state.font && state.font->IsVertical());
  numbers.char_spacing = Read(state.char_spacing);
  numbers.word_spacing = Read(state.word_spacing);
  numbers.narrow_char_spacing = state.char_spacing;
  numbers.narrow_word_spacing = state.word_spacing;
  return numbers;
}

AdvanceNumbers AdvanceNumbers::ForAdjustments(float size, float scale, const PreciseMatrix& matrix, bool vertical) {
  AdvanceNumbers numbers;
  numbers.size = Read(size);
  numbers.narrow_size = size;
  if (vertical) {
    numbers.along_x = content::ReadByDigits(matrix.c);
    numbers.along_y = content::ReadByDigits(matrix.d);
    numbers.narrow_along_x = static_cast<float>(matrix.c);
    numbers.narrow_along_y = static_cast<float>(matrix.d);
    return numbers;
  }
  if (scale != 1) {
    const float percentage = content::Percentage(scale);
    numbers.scale = Read(percentage) * kPerCent;
    numbers.narrow_scale = percentage / kHundred;
  }
  numbers.along_x = content::ReadByDigits(matrix.a);
  numbers.along_y = content::ReadByDigits(matrix.b);
  numbers.narrow_along_x = static_cast<float>(matrix.a);
  numbers.narrow_along_y = static_cast<float>(matrix.b);
  return numbers;
}

AdvanceNumbers AdvanceNumbers::WithSize(float size) const {
  AdvanceNumbers numbers = *this;
  numbers.size = Read(size);
  numbers.narrow_size = size;
  return numbers;
}

// Each product and sum is rounded to its type, as the readers compute them: keep every step a statement of its own.
// Spacing of 0, a scale of 1 and a text matrix that only moves change nothing, exactly. Both kinds of reader take a
// step along the line into the holder's space by the first row of the text matrix; single precision adds the word
// spacing to the position as a step of its own.
SummedPosition SummedPosition::Along(double wide_step, float narrow_step, const AdvanceNumbers& numbers) const {
  const double wide_x = numbers.along_x * wide_step;
  const double wide_y = numbers.along_y * wide_step;
  const float narrow_x = narrow_step * numbers.narrow_along_x;
  const float narrow_y = narrow_step * numbers.narrow_along_y;
  return {x + wide_x, y + wide_y, single_x + narrow_x, single_y + narrow_y};
}

SummedPosition SummedPosition::AfterGlyph(double wide_width, float narrow_thousandths, bool takes_word_spacing,
                                          const AdvanceNumbers& numbers) const {
  return AfterGlyph(wide_width, narrow_thousandths, takes_word_spacing, numbers, {1, takes_word_spacing ? 1 : 0});
}

SummedPosition SummedPosition::AfterGlyph(double wide_width, float narrow_thousandths, bool takes_word_spacing,
                                          const AdvanceNumbers& numbers, std::pair<int, int> narrow_spacing) const {
  const double wide_sized = wide_width * numbers.size;
  const double wide_spaced = wide_sized + numbers.char_spacing;
  const double wide_unscaled = takes_word_spacing ? wide_spaced + numbers.word_spacing : wide_spaced;
  const double wide_step = wide_unscaled * numbers.scale;
  const float narrow_width = narrow_thousandths * kSingleThousandth;
  const float narrow_sized = narrow_width * numbers.narrow_size;
  float narrow_spaced = narrow_sized;
  for (int i = 0; i < narrow_spacing.first; ++i)
    narrow_spaced += numbers.narrow_char_spacing;
  const float narrow_step = narrow_spaced * numbers.narrow_scale;
  SummedPosition glyph = Along(wide_step, narrow_step, numbers);
  const float narrow_word = numbers.narrow_word_spacing * numbers.narrow_scale;
  for (int i = 0; i < narrow_spacing.second; ++i) {
    const SummedPosition word = glyph.Along(0, narrow_word, numbers);
    glyph.single_x = word.single_x;
    glyph.single_y = word.single_y;
  }
  return glyph;
}

SummedPosition SummedPosition::AfterAdjustment(double thousandths, float single, const AdvanceNumbers& numbers) const {
  const double wide_unscaled = (-content::ReadByDigits(thousandths) * kThousandth) * numbers.size;
  const double wide_step = wide_unscaled * numbers.scale;
  const float narrow_size = -single * numbers.narrow_size;
  const float narrow_unscaled = narrow_size * kSingleThousandth;
  const float narrow_step = narrow_unscaled * numbers.narrow_scale;
  return Along(wide_step, narrow_step, numbers);
}

SummedPosition SummedPosition::AfterAdjustment(float thousandths, const AdvanceNumbers& numbers) const {
  return AfterAdjustment(content::Decimal(thousandths), thousandths, numbers);
}

SummedLine SummedLine::At(const PreciseMatrix& matrix) {
  SummedLine line;
  line.matrix = {content::ReadByDigits(matrix.a), content::ReadByDigits(matrix.b), content::ReadByDigits(matrix.c),
                 content::ReadByDigits(matrix.d), content::ReadByDigits(matrix.e), content::ReadByDigits(matrix.f)};
  const double terms[] = {matrix.a, matrix.b, matrix.c, matrix.d, matrix.e, matrix.f};
  for (size_t i = 0; i < std::size(terms); ++i)
    line.single[i] = static_cast<float>(terms[i]);
  return line;
}

void SummedLine::Move(double dx, double dy) {
  moved_x += content::ReadByDigits(dx);
  moved_y += content::ReadByDigits(dy);
  const float narrow_dx = static_cast<float>(dx), narrow_dy = static_cast<float>(dy);
  const float x_by_x = narrow_dx * single[0], y_by_x = narrow_dy * single[2];
  const float x_by_y = narrow_dx * single[1], y_by_y = narrow_dy * single[3];
  const float step_x = x_by_x + y_by_x, step_y = x_by_y + y_by_y;
  single[4] += step_x;
  single[5] += step_y;
}

SummedPosition SummedLine::Start() const {
  const double x_by_x = matrix.a * moved_x, y_by_x = matrix.c * moved_y;
  const double x_by_y = matrix.b * moved_x, y_by_y = matrix.d * moved_y;
  const double x = x_by_x + y_by_x, y = x_by_y + y_by_y;
  return {x + matrix.e, y + matrix.f, single[4], single[5]};
}

namespace {

// The advance of a glyph as a reader of single precision takes it, in whole thousandths, where it knows one. `vertical`
// is the run's IsVertical(), which the callers ask once for all its glyphs.
std::optional<float> NarrowAdvance(const VUZE_TextObject& text, const TextItem& item, bool vertical) {
  if (!vertical)
    return text.font()->NarrowWidth(item.code);
  const VUZE_CIDFont* cid_font = text.font()->AsCIDFont();
  return cid_font ? cid_font->NarrowVerticalAdvance(cid_font->CodeToCID(item.code)) : std::nullopt;
}

// Whether viewers may advance by other widths than the layout's at a horizontal glyph: never in a simple font of
// another kind than Type 3 whose widths none disputes there. Asked before DisputedWidths, which is dearer per glyph.
bool MayDispute(const VUZE_TextObject& text, const TextItem& item, bool vertical) {
  VUZE_Font& font = *text.font();
  return !vertical && (font.AsType3() || font.AsCIDFont() || font.MayDisputeWidth(item.code));
}

// The widths of a horizontal glyph that the two kinds of reader advance by apart, or of one of Type 3 without Widths,
// as each has them. A Type 3 code that the array leaves out is none of them.
std::optional<ReaderWidths> DisputedWidths(const VUZE_TextObject& text, const TextItem& item, bool vertical) {
  if (!MayDispute(text, item, vertical))
    return std::nullopt;
  VUZE_Font& font = *text.font();
  const VUZE_Type3Font* type3 = font.AsType3();
  const std::optional<ReaderWidths> widths = font.WidthsByReader(item.code);
  if (!widths || (type3 && !type3->DeclaresNoWidths() && !type3->DeclaredWidth(item.code)))
    return std::nullopt;
  return widths->as_double != widths->as_single || (type3 && type3->DeclaresNoWidths()) ? widths : std::nullopt;
}

// A reader of double precision takes a width in thousandths times 0.001, and one of Type 3 as its number in Widths
// times the font matrix's first term, each number read as it reads the content's. One of single precision takes a
// whole number of thousandths.
SummedPosition AfterGlyphIn(const VUZE_TextObject& text, bool vertical, const AdvanceNumbers& numbers,
                            SummedPosition sum, const TextItem& item) {
  VUZE_Font& font = *text.font();
  const float width = text.ItemThousandths(item);
  const std::optional<ReaderWidths> disputed =
      MayDispute(text, item, vertical) ? DisputedWidths(text, item, vertical) : std::nullopt;
  double wide_width = Read(disputed ? disputed->as_double : width) * kThousandth;
  // In Type 3 by the number in Widths, where that reader advances as the layout does by one, and not by MissingWidth.
  const VUZE_Type3Font* type3 = font.AsType3();
  if (type3 && (!disputed || (type3->NarrowWidth(item.code) && disputed->as_double == width)))
    wide_width = Read(type3->DeclaredWidth(item.code).value_or(0)) * Read(type3->GetFontMatrix().a);
  const float narrow_width = disputed ? disputed->as_single : NarrowAdvance(text, item, vertical).value_or(width);
  const bool takes_word_spacing = text.TakesWordSpacing(item);
  std::pair<int, int> narrow_spacing{1, takes_word_spacing ? 1 : 0};
  const VUZE_TextStateData& state = *text.text_state;
  if (const VUZE_CIDFont* cid_font = font.AsCIDFont(); cid_font && (state.char_spacing != 0 || state.word_spacing != 0))
    narrow_spacing = cid_font->SingleReaderSpacing(item.code);
  return sum.AfterGlyph(wide_width, narrow_width, takes_word_spacing, numbers, narrow_spacing);
}

// Past `items` from `sum`, with `visit` called after each. Over a span that poppler cuts into other codes than the
// layout, the double sums are poppler's: they stay where the span starts over its characters but the last, and past
// that take each code that poppler reads of the span's bytes, with its spacing; the single sums follow the layout.
template <typename Visit>
SummedPosition SumItems(const VUZE_TextObject& text, const AdvanceNumbers& numbers, SummedPosition sum,
                        std::span<const TextItem> items, Visit&& visit) {
  const bool vertical = text.IsVertical();
  VUZE_Font& font = *text.font();
  const VUZE_CIDFont* cid_font = font.AsCIDFont();
  const VUZE_SimpleFont* simple = font.AsType3() ? nullptr : font.AsSimpleFont();
  size_t span_from = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (item.IsKerning()) {
      sum = sum.AfterAdjustment(item.position, numbers);
    } else if (const std::optional<float> agreed = simple ? simple->AgreedWidth(item.code) : std::nullopt) {
      // As AfterGlyphIn sums it, without asking the font again.
      sum = sum.AfterGlyph(Read(*agreed) * kThousandth, *agreed, text.TakesWordSpacing(item), numbers);
    } else if (!item.IsCutApart() || !cid_font) {
      sum = AfterGlyphIn(text, vertical, numbers, sum, item);
    } else {
      if (i == 0 || !items[i - 1].IsCutApart() || items[i - 1].EndsCutSpan())
        span_from = i;
      const SummedPosition layout = AfterGlyphIn(text, vertical, numbers, sum, item);
      sum.single_x = layout.single_x;
      sum.single_y = layout.single_y;
      if (item.EndsCutSpan()) {
        const std::string bytes = BytesOfItems(*cid_font, items.subspan(span_from, i + 1 - span_from));
        SummedPosition poppler = sum;
        size_t at = 0;
        for (const VUZE_CIDFont::MappedCodeWidth& code : cid_font->CodesByMappings(bytes)) {
          const bool spaced = code.length == 1 && bytes[at] == ' ';
          poppler = poppler.AfterGlyph(Read(code.width) * kThousandth, 0, spaced, numbers);
          at += code.length;
        }
        sum.x = poppler.x;
        sum.y = poppler.y;
      }
    }
    visit(sum);
  }
  return sum;
}

}  // namespace

SummedPosition AfterGlyphOf(const VUZE_TextObject& text, const AdvanceNumbers& numbers, SummedPosition sum,
                            const TextItem& item) {
  return AfterGlyphIn(text, text.IsVertical(), numbers, sum, item);
}

bool SumsAdvancesExactly(const VUZE_TextObject& text) {
  VUZE_Font* font = text.font();
  // One viewer advances by the widths of a font of its own, or cuts strings of vertical text into other codes, whose
  // advances are not summed here.
  if (!font || text.text_state->font_borrowed_instead || (text.HasCutApartSpans() && text.IsVertical()))
    return false;
  const VUZE_Type3Font* type3 = font->AsType3();
  if (type3 && type3->GetFontMatrix().b != 0)
    return false;
  const VUZE_TextStateData& state = *text.text_state;
  const bool vertical = text.IsVertical();
  // No horizontal scale stretches vertical advances.
  if (!content::IsWrittenExactly(state.char_spacing) || !content::IsWrittenExactly(state.word_spacing) ||
      state.horizontal_scale == 0 ||
      (!vertical && !content::IsWrittenExactly(content::Percentage(state.horizontal_scale))))
    return false;
  // Codes of widths that viewers are known to dispute too, though the layout has one for them.
  const VUZE_SimpleFont* simple = type3 ? nullptr : font->AsSimpleFont();
  for (const TextItem& item : text.items()) {
    if (item.IsKerning() || (simple && simple->AgreedWidth(item.code)))
      continue;
    // Each kind of reader by its own whole thousandths, or by the number that Type 3 gives in Widths.
    if (const std::optional<ReaderWidths> widths =
            MayDispute(text, item, vertical) ? DisputedWidths(text, item, vertical) : std::nullopt) {
      const bool by_widths = type3 && type3->NarrowWidth(item.code) && widths->as_double == text.ItemThousandths(item);
      if (!std::isfinite(widths->as_double) || std::trunc(widths->as_single) != widths->as_single ||
          (!by_widths && std::trunc(widths->as_double) != widths->as_double))
        return false;
      continue;
    }
    const float width = text.ItemThousandths(item);
    const std::optional<float> narrow = NarrowAdvance(text, item, vertical);
    const WidthRange disputed = !vertical ? font->PlausibleWidths(item.code)
                                : narrow  ? WidthRange{std::min(width, *narrow), std::max(width, *narrow)}
                                          : WidthRange{width, width};
    const bool whole = (!type3 && std::trunc(width) == width) || narrow;
    // Where the two kinds of reader take the width apart only as they round it, each is summed by its own.
    const bool rounds_apart =
        narrow && disputed.least == std::min(width, *narrow) && disputed.most == std::max(width, *narrow);
    if (!whole || (disputed.least != disputed.most && !rounds_apart) || (type3 && !type3->DeclaredWidth(item.code)))
      return false;
  }
  return true;
}

namespace {

template <typename Visit>
bool VisitSums(const VUZE_TextObject& text, Visit&& visit) {
  if (!text.summed_start || !SumsAdvancesExactly(text))
    return false;
  const SummedPosition& sum = *text.summed_start;
  visit(sum);
  SumItems(text, AdvanceNumbers::Of(*text.text_state), sum, text.items(), visit);
  return true;
}

}  // namespace

SummedPosition AfterItemsOf(const VUZE_TextObject& text, const AdvanceNumbers& numbers, SummedPosition sum,
                            std::span<const TextItem> items) {
  return SumItems(text, numbers, sum, items, [](const SummedPosition&) {});
}

std::optional<std::vector<SummedPosition>> SumAdvances(const VUZE_TextObject& text) {
  std::vector<SummedPosition> sums;
  sums.reserve(text.items().size() + 1);
  if (!VisitSums(text, [&sums](const SummedPosition& sum) { sums.push_back(sum); }))
    return std::nullopt;
  return sums;
}

namespace {

// Float units that moves take each sum on, at most.
constexpr int kMostUnits = 16;
// Fractions of a unit: rounded to one, and not taken.
constexpr double kUnitOn = 0.75;
constexpr double kUnitBack = 0.375;
// A double holds every whole number below 1e15: written numbers keep 15 significant digits, and 18 after the point.
constexpr int kSignificantDigits = 15;
constexpr int kMostFractionDigits = 18;
// The last moves tried for each double sum, in half units of its last place either way.
constexpr int kCorrections = 4;
// Moves, at most, that take the double sums nearer where the floats stay.
constexpr int kMostCreeps = 16;
// Floats within this many of their units of where they must be are taken there a unit at a time.
constexpr double kFewUnits = 4;
// Moves are written with five digits after the point at least, below this.
constexpr double kFarthestMove = 1e9;
// The digits after the point tried for the most of an exact way, fewest first.
constexpr int kFewestAdjustmentDigits = 0;
constexpr int kMostAdjustmentDigits = 6;
// The digits after the point, at most, and the steps of the last either way, tried for a first part that lands the
// float sums exactly.
constexpr int kMostLandingDigits = 9;
constexpr int kLandingSteps = 3;

int FractionDigits(double value) {
  return std::clamp(kSignificantDigits - 1 - content::DecimalExponent(value), 0, kMostFractionDigits);
}

// A number as it is written, with FractionDigits.
double WrittenNumber(double value) {
  return content::RoundToDigits(value, FractionDigits(value));
}

TextMove SmallMove(double dx, double dy) {
  return {WrittenNumber(dx), WrittenNumber(dy), FractionDigits(dx), FractionDigits(dy)};
}

// The step in text space that takes a float sum at `at` a unit towards `to`, through the text matrix's `scale`.
double UnitStep(float at, float to, float scale) {
  return at == to ? 0 : (double(std::nextafter(at, to)) - at) / scale;
}

// A move along one coordinate so far on that a float sum near 0 there, times `scale`, rounds to whole numbers of
// `grid`, which is a power of two.
double FarOn(double grid, float scale) {
  // Floats of a size round to whole numbers of a grid over their 24 bits.
  constexpr int kFloatBits = 24;
  constexpr double kHalfway = 1.5;
  return WrittenNumber(std::ldexp(kHalfway, std::ilogb(grid) + kFloatBits - 1) / scale);
}

// The grid, a power of two, of whose units a step of `step` is less than a quarter.
double GridAbove(double step) {
  return std::ldexp(1.0, std::ilogb(kFewUnits * std::abs(step)) + 1);
}

// The last moves along one coordinate: a double sum at `at` that must reach `to`, and a float sum at `single`, times
// `scale`, that must stay. Where the float takes any move that would do, as at 0, it is made while the float is
// `far` off, on a grid that it lies on. A sum much smaller than the numbers summed into it is reached only as near as
// a written number is read.
struct Correction {
  double move = 0, far = 0;
};

// Of the written numbers within a few half units of the last place of `target` either way of `way`, the first that
// `end_of` takes nearest to `target`, among those that `allows`; none where it allows none.
template <class EndOf, class Allows>
std::optional<double> NearestWrittenMove(double way, double target, EndOf end_of, Allows allows) {
  const double half_unit = (std::nextafter(std::abs(target), HUGE_VAL) - std::abs(target)) / 2;
  std::optional<double> nearest_move;
  double nearest = HUGE_VAL;
  for (int i = 0; i <= 2 * kCorrections; ++i) {
    const int j = i % 2 ? (i + 1) / 2 : -i / 2;
    const double move = WrittenNumber(way + j * half_unit);
    if (const double off = std::abs(target - end_of(move)); off < nearest && allows(move)) {
      nearest_move = move;
      nearest = off;
    }
  }
  return nearest_move;
}

std::optional<Correction> Correct(double at, double to, float single, float scale) {
  if (at == to)
    return Correction{};
  for (const bool carried : {false, true}) {
    Correction correction;
    float stays = single;
    if (carried) {
      const double grid = GridAbove((to - at) * scale);
      correction.far = FarOn(grid, scale);
      if (!(std::abs(correction.far) < kFarthestMove))
        return std::nullopt;
      stays = single + static_cast<float>(correction.far) * scale;
      if (std::fmod(single, float(grid)) != 0 || stays + static_cast<float>(-correction.far) * scale != single)
        return std::nullopt;
    }
    const double on = at + content::ReadByDigits(correction.far);
    const std::optional<double> move = NearestWrittenMove(
        to - at, to,
        [&](double move) { return on + content::ReadByDigits(move) - content::ReadByDigits(correction.far); },
        [&](double move) { return stays + static_cast<float>(move) * scale == stays; });
    if (move) {
      correction.move = *move;
      return correction;
    }
  }
  return std::nullopt;
}

// A move along one coordinate that takes a double sum at `at` towards `to` by as much as a float sum at `single`, times
// `scale`, does not take.
double Creep(double at, double to, float single, float scale) {
  const double unit = std::abs(double(std::nextafter(single, HUGE_VALF)) - single) / std::abs(scale);
  const double gap = to - at;
  if (!std::isfinite(gap) || !(unit > 0))
    return 0;
  return std::copysign(std::min(std::abs(gap), kUnitBack * unit), gap);
}

// Moves along one coordinate that round a float sum at `at` on a grid coarser than its own, so that it lies within a
// few of its units of where it must be, `to`: `near`, to where that grid rounds the sum by as much as the float must
// gain on the double, then `far` on and back, which the double adds exactly, and `near` back. None, `far` 0, where the
// float lies that near already.
struct Carried {
  double near = 0, far = 0;
};

Carried Carry(float at, float to, float scale) {
  const double gain = double(to) - at;
  const double unit = std::abs(double(std::nextafter(at, HUGE_VALF)) - at);
  if (!(std::abs(gain) > kFewUnits * unit) || !std::isfinite(gain))
    return {};
  const double grid = GridAbove(gain);
  const double rounded_to = std::round((at + gain) / grid) * grid;
  return {WrittenNumber((rounded_to - gain - at) / scale), FarOn(grid, scale)};
}

}  // namespace

std::optional<SummedLine> LineStartingAt(const SummedLine& line, const SummedPosition& at) {
  const std::optional<PreciseMatrix> inverse = line.matrix.Inverse();
  if (!inverse || !std::isfinite(at.x) || !std::isfinite(at.y))
    return std::nullopt;
  const PrecisePoint moved = inverse->Transform({at.x, at.y});
  SummedLine start = line;
  start.single[4] = at.single_x;
  start.single[5] = at.single_y;
  // The inverse is off by a few units of the last place at most.
  constexpr int kUnits = 3;
  const auto near = [](double value, int units) {
    for (; units > 0; --units)
      value = std::nextafter(value, HUGE_VAL);
    for (; units < 0; ++units)
      value = std::nextafter(value, -HUGE_VAL);
    return value;
  };
  for (int i = -kUnits; i <= kUnits; ++i) {
    for (int j = -kUnits; j <= kUnits; ++j) {
      start.moved_x = near(moved.x, i);
      start.moved_y = near(moved.y, j);
      const SummedPosition reached = start.Start();
      if (reached.x == at.x && reached.y == at.y)
        return start;
    }
  }
  return std::nullopt;
}

namespace {

// The coordinates of the float sums that moves along one of the text space's, or both, take on, and the terms of the
// text matrix that scale them.
struct MovedAxes {
  bool x = true, y = true;
  int by_x = 4, by_y = 5;
  float x_scale = 1, y_scale = 1;
};

// Moves along the axes that take the sums of `line` to those of `to` there, appended to `moves`; false where the
// floats are not reached so.
bool ReachAlong(SummedLine& line, const SummedLine& to, const MovedAxes& axes, std::vector<TextMove>& moves) {
  bool near_enough = true;
  const auto take = [&](double dx, double dy) {
    const TextMove move = SmallMove(axes.x ? dx : 0, axes.y ? dy : 0);
    if (!(std::abs(move.dx) < kFarthestMove && std::abs(move.dy) < kFarthestMove)) {
      near_enough = false;
      return;
    }
    moves.push_back(move);
    line.Move(move.dx, move.dy);
  };
  const auto reached = [&] {
    return (!axes.x || line.single[axes.by_x] == to.single[axes.by_x]) &&
           (!axes.y || line.single[axes.by_y] == to.single[axes.by_y]);
  };
  // Far from where they must be, the floats are first rounded on a coarser grid that takes them most of the way.
  const Carried x = axes.x ? Carry(line.single[axes.by_x], to.single[axes.by_x], axes.x_scale) : Carried{};
  const Carried y = axes.y ? Carry(line.single[axes.by_y], to.single[axes.by_y], axes.y_scale) : Carried{};
  if (x.far != 0 || y.far != 0) {
    for (const auto& [dx, dy] : {std::pair{x.near, y.near}, {x.far, y.far}, {-x.far, -y.far}, {-x.near, -y.near}})
      take(dx, dy);
  }
  for (int n = 0; n < kMostUnits && !reached(); ++n) {
    const double x = UnitStep(line.single[axes.by_x], to.single[axes.by_x], axes.x_scale);
    const double y = UnitStep(line.single[axes.by_y], to.single[axes.by_y], axes.y_scale);
    take(kUnitOn * x, kUnitOn * y);
    take(-kUnitBack * x, -kUnitBack * y);
    take(-kUnitBack * x, -kUnitBack * y);
  }
  if (!reached())
    return false;
  const auto correct = [&](bool on, double at, double target, float single, float scale) {
    return on ? Correct(at, target, single, scale) : std::optional(Correction{});
  };
  std::optional<Correction> x_last = correct(axes.x, line.moved_x, to.moved_x, line.single[axes.by_x], axes.x_scale);
  std::optional<Correction> y_last = correct(axes.y, line.moved_y, to.moved_y, line.single[axes.by_y], axes.y_scale);
  // Doubles farther off than the last move can take them are first taken nearer by moves that the floats do not take.
  for (int n = 0; n < kMostCreeps && (!x_last || !y_last); ++n) {
    const double x = axes.x ? Creep(line.moved_x, to.moved_x, line.single[axes.by_x], axes.x_scale) : 0;
    const double y = axes.y ? Creep(line.moved_y, to.moved_y, line.single[axes.by_y], axes.y_scale) : 0;
    if (x == 0 && y == 0)
      break;
    take(x, y);
    if (!reached())
      return false;
    x_last = correct(axes.x, line.moved_x, to.moved_x, line.single[axes.by_x], axes.x_scale);
    y_last = correct(axes.y, line.moved_y, to.moved_y, line.single[axes.by_y], axes.y_scale);
  }
  if (!x_last || !y_last)
    return false;
  const bool carried = x_last->far != 0 || y_last->far != 0;
  if (carried)
    take(x_last->far, y_last->far);
  if (x_last->move != 0 || y_last->move != 0)
    take(x_last->move, y_last->move);
  if (carried)
    take(-x_last->far, -y_last->far);
  return reached() && near_enough;
}

// Under a matrix that turns the line but by a quarter, a move takes both floats on: one along the way that the matrix
// lays along one coordinate of its space takes that float on and the other by less than it rounds. So the floats are
// taken a unit at a time, the one and then the other, and then the doubles, which sum each of the moves' numbers
// apart, by one last move that neither float takes.
bool ReachTurned(SummedLine& line, const SummedLine& to, std::vector<TextMove>& moves) {
  const double a = line.single[0], b = line.single[1], c = line.single[2], d = line.single[3];
  const double determinant = a * d - b * c;
  if (!std::isfinite(determinant) || determinant == 0)
    return false;
  const auto take = [&](double dx, double dy) {
    const TextMove move = SmallMove(dx, dy);
    if (!(std::abs(move.dx) < kFarthestMove && std::abs(move.dy) < kFarthestMove))
      return false;
    moves.push_back(move);
    line.Move(move.dx, move.dy);
    return true;
  };
  for (int n = 0; n < 2 * kMostUnits; ++n) {
    const int on = line.single[4] != to.single[4] ? 4 : line.single[5] != to.single[5] ? 5 : 0;
    if (on == 0)
      break;
    const int off = on == 4 ? 5 : 4;
    const float at = line.single[on], other = line.single[off], next = std::nextafter(at, to.single[on]);
    const double unit = double(next) - at;
    // The step in text space that the matrix lays along coordinate `on` alone.
    const double dx = (on == 4 ? d : -c) * unit / determinant, dy = (on == 4 ? -b : a) * unit / determinant;
    if (!take(kUnitOn * dx, kUnitOn * dy) || !take(-kUnitBack * dx, -kUnitBack * dy) ||
        !take(-kUnitBack * dx, -kUnitBack * dy) || line.single[on] != next || line.single[off] != other)
      return false;
  }
  if (line.single[4] != to.single[4] || line.single[5] != to.single[5])
    return false;
  // The written number nearest to each double's way there, as a reader of double precision adds it; none where no
  // move takes it nearer.
  const auto last = [](double at, double target) {
    const auto end_of = [at](double move) { return at + content::ReadByDigits(move); };
    const std::optional<double> move = NearestWrittenMove(target - at, target, end_of, [](double) { return true; });
    return move && std::abs(target - end_of(*move)) < std::abs(target - at) ? *move : 0;
  };
  const double x = last(line.moved_x, to.moved_x), y = last(line.moved_y, to.moved_y);
  if (x == 0 && y == 0)
    return true;
  SummedLine after = line;
  after.Move(x, y);
  if (after.single[4] != line.single[4] || after.single[5] != line.single[5])
    return false;
  return take(x, y);
}

}  // namespace

std::optional<std::vector<TextMove>> MovesReachingLine(const SummedLine& from, const SummedLine& to,
                                                       const TextMove& way) {
  const float* const terms = from.single;
  std::vector<TextMove> moves{way};
  SummedLine line = from;
  line.Move(way.dx, way.dy);
  const auto reached = [&] { return line.single[4] == to.single[4] && line.single[5] == to.single[5]; };
  // Each coordinate of the float sums moves with one of the move's alone where the text matrix lays the line along an
  // axis, or turns it a quarter: both are taken at once.
  const bool turned = terms[0] == 0 && terms[3] == 0 && terms[1] != 0 && terms[2] != 0;
  if (turned || (terms[1] == 0 && terms[2] == 0 && terms[0] != 0 && terms[3] != 0)) {
    const MovedAxes both{
        true, true, turned ? 5 : 4, turned ? 4 : 5, turned ? terms[1] : terms[0], turned ? terms[2] : terms[3]};
    if (!ReachAlong(line, to, both, moves))
      return std::nullopt;
    return reached() ? std::optional(std::move(moves)) : std::nullopt;
  }
  if (terms[1] != 0 && terms[2] != 0) {
    if (!ReachTurned(line, to, moves))
      return std::nullopt;
    return reached() ? std::optional(std::move(moves)) : std::nullopt;
  }
  // A matrix that slants one coordinate of the line along the other: the coordinate that moves alone is taken first,
  // by moves along it that carry the other off, and then the other by moves that leave the first as it lies.
  if (terms[0] == 0 || terms[3] == 0)
    return std::nullopt;
  const bool x_alone = terms[1] != 0;
  const MovedAxes x_axis{true, false, 4, 5, terms[0], terms[3]}, y_axis{false, true, 4, 5, terms[0], terms[3]};
  const MovedAxes& first = x_alone ? x_axis : y_axis;
  const MovedAxes& second = x_alone ? y_axis : x_axis;
  if (!ReachAlong(line, to, first, moves) || !ReachAlong(line, to, second, moves))
    return std::nullopt;
  return reached() ? std::optional(std::move(moves)) : std::nullopt;
}

std::optional<SummedPosition> SummedEnd(const VUZE_TextObject& text) {
  SummedPosition end;
  if (!VisitSums(text, [&end](const SummedPosition& sum) { end = sum; }))
    return std::nullopt;
  return end;
}

namespace {

// Tried from the start, and after each small part.
constexpr int kPairs = 4096;
constexpr int kPairsAfterSteps = 256;
// The small parts, at most, and the largest of them; they come out of a rest of at most `kReserve`.
constexpr int kSteps = 12;
constexpr int kSmallest = 64;
constexpr int kReserve = 1024;

// The adjustments of a split, with where both kinds of reader sum them to and where they must end.
struct Split {
  SummedPosition to;
  const AdvanceNumbers& numbers;
  std::vector<float> parts;

  SummedPosition After(SummedPosition sum, double part) const {
    return sum.AfterAdjustment(part, static_cast<float>(part), numbers);
  }

  // How far `to` lies from where an adjustment of `rest` would take `sum` if its addition did not round, in units of
  // the last place of each reader's numbers, added. Below half a unit each, that addition lands on `to`.
  double Residual(SummedPosition sum, double rest) const {
    const SummedPosition step = SummedPosition{}.AfterAdjustment(rest, static_cast<float>(rest), numbers);
    const auto wide = [](double end, double start, double by) {
      return std::abs((end - start) - by) / (std::nextafter(std::abs(end), HUGE_VAL) - std::abs(end));
    };
    const auto narrow = [](float end, float start, float by) {
      return std::abs((static_cast<double>(end) - start) - by) /
             (std::nextafter(std::abs(end), HUGE_VALF) - std::abs(end));
    };
    return wide(to.x, sum.x, step.x) + wide(to.y, sum.y, step.y) + narrow(to.single_x, sum.single_x, step.single_x) +
           narrow(to.single_y, sum.single_y, step.single_y);
  }

  // Ends the split with `rest` whole or in two, halves first: those look like any other adjustment between words.
  bool EndsInPair(SummedPosition sum, double rest, int pairs) {
    if (After(sum, rest) == to) {
      parts.push_back(static_cast<float>(rest));
      return true;
    }
    const double half = std::trunc(rest / 2), step = rest < 0 ? -1 : 1;
    for (int i = 0; i < pairs && i < std::abs(half); ++i) {
      for (const double first : {half - i * step, half + i * step}) {
        if (first != 0 && first != rest && After(After(sum, first), rest - first) == to) {
          parts.insert(parts.end(), {static_cast<float>(first), static_cast<float>(rest - first)});
          return true;
        }
        if (i == 0)
          break;
      }
    }
    return false;
  }

  // The small part, of the sign of `rest`, after which the rest lies nearest to where it must end.
  double NearestStep(SummedPosition sum, double rest) const {
    const double step = rest < 0 ? -1 : 1;
    double best = step, nearest = HUGE_VAL;
    for (int small = 1; small <= kSmallest; ++small) {
      if (const double distance = Residual(After(sum, small * step), rest - small * step); distance < nearest) {
        nearest = distance;
        best = small * step;
      }
    }
    return best;
  }
};

}  // namespace

// The most of the way as the floats take it, among the written numbers that land them there the one that leaves the
// doubles nearest their place; then parts each too small for the floats to take, which creep the doubles on, and a
// last one that lands them. The floats' way differs from the doubles' by how each rounded along the line.
std::optional<std::vector<double>> AdjustmentsLandingExactly(SummedPosition from, SummedPosition to,
                                                             const AdvanceNumbers& numbers) {
  const bool by_x = std::abs(numbers.along_x) >= std::abs(numbers.along_y);
  const double per_thousandth =
      -kThousandth * numbers.size * numbers.scale * (by_x ? numbers.along_x : numbers.along_y);
  const double narrow_per_thousandth = -kThousandth * double(numbers.narrow_size) * numbers.narrow_scale *
                                       (by_x ? numbers.narrow_along_x : numbers.narrow_along_y);
  if (per_thousandth == 0 || narrow_per_thousandth == 0 || !std::isfinite(narrow_per_thousandth))
    return std::nullopt;
  const auto after = [&](const SummedPosition& sum, double part) {
    return sum.AfterAdjustment(part, static_cast<float>(part), numbers);
  };
  const auto floats_at = [](const SummedPosition& sum, const SummedPosition& at) {
    return sum.single_x == at.single_x && sum.single_y == at.single_y;
  };
  const auto way = [&](const SummedPosition& sum) { return (by_x ? to.x - sum.x : to.y - sum.y) / per_thousandth; };
  const double narrow_total =
      (by_x ? double(to.single_x) - from.single_x : double(to.single_y) - from.single_y) / narrow_per_thousandth;
  if (!(std::fabs(narrow_total) < kFarthest))
    return std::nullopt;
  std::optional<double> main;
  double nearest = HUGE_VAL;
  for (int digits = kFewestAdjustmentDigits; digits <= kMostLandingDigits; ++digits) {
    const double unit = std::pow(10.0, -digits);
    const double rounded = content::RoundToDigits(narrow_total, digits);
    for (int step = -kLandingSteps; step <= kLandingSteps; ++step) {
      const double part = WrittenNumber(rounded + step * unit);
      if (const SummedPosition sum = after(from, part); floats_at(sum, to) && std::abs(way(sum)) < nearest) {
        main = part;
        nearest = std::abs(way(sum));
      }
    }
  }
  if (!main)
    return std::nullopt;
  std::vector<double> parts = {*main};
  SummedPosition reached = after(from, *main);
  const double target = by_x ? to.x : to.y;
  const double half_unit =
      (std::nextafter(std::abs(target), HUGE_VAL) - std::abs(target)) / 2 / std::abs(per_thousandth);
  for (int creep = 0; creep <= kMostCreeps; ++creep) {
    if (reached == to)
      return parts;
    const double rest = way(reached);
    if (!std::isfinite(rest) || !std::isfinite(half_unit))
      return std::nullopt;
    for (int i = 0; i <= 2 * kCorrections; ++i) {
      const int j = i % 2 ? (i + 1) / 2 : -i / 2;
      const double part = WrittenNumber(rest + j * half_unit);
      if (part != 0 && after(reached, part) == to) {
        parts.push_back(part);
        return parts;
      }
    }
    // The largest part of the rest, halving it, that the floats do not take; none where half of the least number that
    // can be written is written as that number again.
    double part = WrittenNumber(rest);
    while (part != 0 && !floats_at(after(reached, part), reached)) {
      const double half = WrittenNumber(part / 2);
      part = half == part ? 0 : half;
    }
    if (part == 0 || after(reached, part) == reached)
      return std::nullopt;
    parts.push_back(part);
    reached = after(reached, part);
  }
  return std::nullopt;
}

std::optional<std::vector<float>> SplitReachingSum(SummedPosition from, SummedPosition to, double total,
                                                   const AdvanceNumbers& numbers) {
  Split split{to, numbers, {}};
  if (split.EndsInPair(from, total, kPairs))
    return split.parts;
  // Each addition rounds, and the sums over a long cut can lie further from its width than two additions reach. Most of
  // the width goes first, and small parts, each chosen to round both sums the nearest towards where they must end,
  // take them there.
  double rest = std::copysign(std::min(std::trunc(std::abs(total) / 2), double(kReserve)), total);
  split.parts.push_back(static_cast<float>(total - rest));
  SummedPosition sum = split.After(from, total - rest);
  for (int n = 0; n < kSteps && std::abs(rest) > kSmallest; ++n) {
    const double part = split.NearestStep(sum, rest);
    split.parts.push_back(static_cast<float>(part));
    sum = split.After(sum, part);
    rest -= part;
    if (split.EndsInPair(sum, rest, kPairsAfterSteps))
      return split.parts;
  }
  return std::nullopt;
}

std::optional<SizedSplit> SplitReachingSum(SummedPosition from, SummedPosition to, const AdvanceNumbers& numbers) {
  std::vector<float> sizes = {numbers.narrow_size};
  sizes.insert(sizes.end(), std::begin(kSplitSizes), std::end(kSplitSizes));
  for (const float size : sizes) {
    const AdvanceNumbers sized = numbers.WithSize(size);
    const bool by_x = std::abs(sized.along_x) >= std::abs(sized.along_y);
    const double way = by_x ? (from.x - to.x) / sized.along_x : (from.y - to.y) / sized.along_y;
    const double total = way * kThousandths / (sized.size * sized.scale);
    if (!(std::fabs(total) < kFarthest) || std::fabs(total - std::round(total)) > kWholeThousandth)
      continue;
    if (from == to)
      return SizedSplit{{}, size};
    if (std::optional<std::vector<float>> parts = SplitReachingSum(from, to, std::round(total), sized))
      return SizedSplit{std::move(*parts), size};
  }
  return std::nullopt;
}

std::optional<std::vector<double>> AdjustmentsReachingExactly(SummedPosition from, SummedPosition to,
                                                              const AdvanceNumbers& numbers) {
  const bool by_x = std::abs(numbers.along_x) >= std::abs(numbers.along_y);
  const double per_thousandth =
      -kThousandth * numbers.size * numbers.scale * (by_x ? numbers.along_x : numbers.along_y);
  if (per_thousandth == 0 || !std::isfinite(per_thousandth))
    return std::nullopt;
  const auto way = [&](const SummedPosition& sum) { return (by_x ? to.x - sum.x : to.y - sum.y) / per_thousandth; };
  const auto after = [&](const SummedPosition& sum, double part) {
    return sum.AfterAdjustment(part, static_cast<float>(part), numbers);
  };
  const double total = way(from);
  if (!(std::fabs(total) < kFarthest))
    return std::nullopt;
  // The most of the way in few digits, those after which the float sums land nearest their place first, and of those
  // the one of most digits, which leaves the least to the small part.
  struct Main {
    double part, miss;
  };
  std::vector<Main> mains;
  for (int digits = kMostAdjustmentDigits; digits >= kFewestAdjustmentDigits; --digits) {
    const double part = content::RoundToDigits(total, digits);
    const SummedPosition sum = after(from, part);
    mains.push_back(
        {part, std::abs(double(sum.single_x) - to.single_x) + std::abs(double(sum.single_y) - to.single_y)});
  }
  std::ranges::stable_sort(mains, {}, &Main::miss);
  if (std::optional<std::vector<double>> exact = AdjustmentsLandingExactly(from, to, numbers))
    return exact;
  const double target = by_x ? to.x : to.y;
  const double half_unit =
      (std::nextafter(std::abs(target), HUGE_VAL) - std::abs(target)) / 2 / std::abs(per_thousandth);
  for (const Main& main : mains) {
    const SummedPosition reached = after(from, main.part);
    const auto lands = [&](const SummedPosition& sum) {
      return sum.x == to.x && sum.y == to.y && sum.single_x == reached.single_x && sum.single_y == reached.single_y;
    };
    if (lands(reached))
      return std::vector<double>{main.part};
    // The last bits of the double sums by a part so small that the floats do not take it.
    const double rest = way(reached);
    for (int i = 0; i <= 2 * kCorrections; ++i) {
      const int j = i % 2 ? (i + 1) / 2 : -i / 2;
      const double part = WrittenNumber(rest + j * half_unit);
      if (part != 0 && lands(after(reached, part)))
        return std::vector<double>{main.part, part};
    }
  }
  return std::nullopt;
}

int AdjustmentDigits(double value) {
  return FractionDigits(value);
}
