#include "content/page/objects/summed_position.h"

#include <algorithm>
#include <cmath>

#include "content/font/font.h"
#include "content/page/generator/content_numbers.h"
#include "content/page/objects/text_object.h"

namespace {

constexpr double kThousandth = 0.001;
constexpr float kSingleThousandth = 0.001f;

}  // namespace

// Each product and sum is rounded to its type, as the readers compute them: keep every step a statement of its own.
SummedPosition SummedPosition::AfterWidth(double width, float font_size) const {
  const double wide_step = (width * kThousandth) * content::Decimal(font_size);
  const float narrow_width = static_cast<float>(width) * kSingleThousandth;
  const float narrow_step = narrow_width * font_size;
  return {in_double + wide_step, in_single + narrow_step};
}

SummedPosition SummedPosition::AfterAdjustment(double thousandths, float single, float font_size) const {
  const double wide_step = (-thousandths * kThousandth) * content::Decimal(font_size);
  const float narrow_size = -single * font_size;
  const float narrow_step = narrow_size * kSingleThousandth;
  return {in_double + wide_step, in_single + narrow_step};
}

SummedPosition SummedPosition::AfterAdjustment(float thousandths, float font_size) const {
  return AfterAdjustment(content::Decimal(thousandths), thousandths, font_size);
}

void SummedLine::Move(double dx) {
  moved += dx;
  in_single += static_cast<float>(dx);
}

SummedPosition SummedLine::Start() const {
  return {moved + origin, in_single};
}

bool SumsAdvancesExactly(const VUZE_TextObject& text) {
  const VUZE_Font* font = text.font();
  if (!font || text.IsVertical() || (font->GetKind() != FontKind::Type1 && font->GetKind() != FontKind::TrueType))
    return false;
  const VUZE_TextStateData& state = *text.text_state;
  if (state.char_spacing != 0 || state.word_spacing != 0 || state.horizontal_scale != 1)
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
  const float size = text.text_state->font_size;
  SummedPosition sum = *text.summed_start;
  visit(sum);
  for (const TextItem& item : text.items()) {
    sum = item.IsKerning() ? sum.AfterAdjustment(item.position, size)
                           : sum.AfterWidth(text.font()->ExactCharWidth(item.code), size);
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
