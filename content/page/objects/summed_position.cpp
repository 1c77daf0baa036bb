#include "content/page/objects/summed_position.h"

#include <algorithm>
#include <cmath>

#include "content/font/font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/objects/text_object.h"

namespace {

constexpr double kThousandth = 0.001;
constexpr double kThousandths = 1000;
constexpr float kSingleThousandth = 0.001f;
constexpr uint32_t kWordSpaceCode = 32;
// A way between two sums is a whole number of thousandths of a size within this much.
constexpr double kWholeThousandth = 1e-3;
// Farther than any page reaches, in thousandths of the font size; floats hold every whole number up to it.
constexpr double kFarthest = 1e7;
// The sizes other than the font's in whose thousandths the way past text cut out is tried, largest first.
constexpr float kSplitSizes[] = {1, 0.1f, 0.01f};

// As readers of double precision read it from the content.
double Read(float value) {
  return content::ReadByDigits(content::Decimal(value));
}

}  // namespace

// Each product and sum is rounded to its type, as the readers compute them: keep every step a statement of its own.
// Spacing of 0 adds nothing, exactly. Single precision adds the word spacing to the position on its own.
SummedPosition SummedPosition::AfterGlyph(double width, float font_size, float char_spacing, float word_spacing) const {
  const double wide_width = (width * kThousandth) * Read(font_size);
  const double wide_spaced = wide_width + Read(char_spacing);
  const double wide_step = wide_spaced + Read(word_spacing);
  const float narrow_width = static_cast<float>(width) * kSingleThousandth;
  const float narrow_sized = narrow_width * font_size;
  const float narrow_step = narrow_sized + char_spacing;
  const float narrow_glyph = in_single + narrow_step;
  return {in_double + wide_step, narrow_glyph + word_spacing};
}

SummedPosition SummedPosition::AfterAdjustment(double thousandths, float single, float font_size) const {
  const double wide_step = (-content::ReadByDigits(thousandths) * kThousandth) * Read(font_size);
  const float narrow_size = -single * font_size;
  const float narrow_step = narrow_size * kSingleThousandth;
  return {in_double + wide_step, in_single + narrow_step};
}

SummedPosition SummedPosition::AfterAdjustment(float thousandths, float font_size) const {
  return AfterAdjustment(content::Decimal(thousandths), thousandths, font_size);
}

SummedLine SummedLine::At(double origin) {
  return {0, content::ReadByDigits(origin), static_cast<float>(origin)};
}

void SummedLine::Move(double dx) {
  moved += content::ReadByDigits(dx);
  in_single += static_cast<float>(dx);
}

SummedPosition SummedLine::Start() const {
  return {moved + origin, in_single};
}

SummedPosition AfterGlyphOf(const VUZE_TextObject& text, SummedPosition sum, const TextItem& item) {
  const VUZE_TextStateData& state = *text.text_state;
  // ISO 32000-1, 9.3.3: of simple fonts, which alone are summed.
  const float word_spacing = item.code == kWordSpaceCode ? state.word_spacing : 0;
  return sum.AfterGlyph(text.font()->ExactCharWidth(item.code), state.font_size, state.char_spacing, word_spacing);
}

bool SumsAdvancesExactly(const VUZE_TextObject& text) {
  const VUZE_Font* font = text.font();
  if (!font || text.IsVertical() || (font->GetKind() != FontKind::Type1 && font->GetKind() != FontKind::TrueType))
    return false;
  const VUZE_TextStateData& state = *text.text_state;
  if (state.horizontal_scale != 1 || !content::IsWrittenExactly(state.char_spacing) ||
      !content::IsWrittenExactly(state.word_spacing))
    return false;
  // Codes of widths that viewers are known to dispute too, though the layout has one for them.
  for (const TextItem& item : text.items()) {
    if (item.IsKerning())
      continue;
    const float width = font->ExactCharWidth(item.code);
    const WidthRange disputed = font->PlausibleWidths(item.code);
    if (std::trunc(width) != width || disputed.least != disputed.most)
      return false;
  }
  return true;
}

namespace {

template <typename Visit>
bool VisitSums(const VUZE_TextObject& text, Visit&& visit) {
  if (!text.summed_start || !SumsAdvancesExactly(text))
    return false;
  SummedPosition sum = *text.summed_start;
  visit(sum);
  for (const TextItem& item : text.items()) {
    sum = item.IsKerning() ? sum.AfterAdjustment(item.position, text.text_state->font_size)
                           : AfterGlyphOf(text, sum, item);
    visit(sum);
  }
  return true;
}

}  // namespace

std::optional<std::vector<SummedPosition>> SumAdvances(const VUZE_TextObject& text) {
  std::vector<SummedPosition> sums;
  sums.reserve(text.items().size() + 1);
  if (!VisitSums(text, [&sums](const SummedPosition& sum) { sums.push_back(sum); }))
    return std::nullopt;
  return sums;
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
  float size;
  std::vector<float> parts;

  SummedPosition After(SummedPosition sum, double part) const {
    return sum.AfterAdjustment(part, static_cast<float>(part), size);
  }

  // How far `to` lies from where an adjustment of `rest` would take `sum` if its addition did not round, in units of
  // the last place of each reader's number, added. Below half a unit each, that addition lands on `to`.
  double Residual(SummedPosition sum, double rest) const {
    const SummedPosition step = SummedPosition{}.AfterAdjustment(rest, static_cast<float>(rest), size);
    const double wide_unit = std::nextafter(std::abs(to.in_double), HUGE_VAL) - std::abs(to.in_double);
    const double narrow_unit = std::nextafter(std::abs(to.in_single), HUGE_VALF) - std::abs(to.in_single);
    return std::abs((to.in_double - sum.in_double) - step.in_double) / wide_unit +
           std::abs((static_cast<double>(to.in_single) - sum.in_single) - step.in_single) / narrow_unit;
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

std::optional<std::vector<float>> SplitReachingSum(SummedPosition from, SummedPosition to, double total, float size) {
  Split split{to, size, {}};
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

std::optional<SizedSplit> SplitReachingSum(SummedPosition from, SummedPosition to, float size) {
  std::vector<float> sizes = {size};
  sizes.insert(sizes.end(), std::begin(kSplitSizes), std::end(kSplitSizes));
  for (const float tried : sizes) {
    const double total = (from.in_double - to.in_double) * kThousandths / content::Decimal(tried);
    if (!(std::fabs(total) < kFarthest) || std::fabs(total - std::round(total)) > kWholeThousandth)
      continue;
    if (from == to)
      return SizedSplit{{}, tried};
    if (std::optional<std::vector<float>> parts = SplitReachingSum(from, to, std::round(total), tried))
      return SizedSplit{std::move(*parts), tried};
  }
  return std::nullopt;
}
