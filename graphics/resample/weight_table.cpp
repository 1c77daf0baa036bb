/*
 * Works out, for one axis, which source pixels make up each destination pixel and with what
 * weights. Calc picks one rule for the whole axis from the scale and the flags, and runs it for
 * each destination pixel in the range. The entries lie in one array at a fixed stride: first
 * source pixel, number of taps, then the weights. Positions are clamped to the source range, so
 * pixels outside it are not referred to.
 */
#include "graphics/resample/weight_table.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "core/geometry/rounding.h"
#include "graphics/resample/bicubic_kernel.h"
#include "graphics/resample/stretch_flags.h"

namespace {

constexpr int kFullWeight = CQX_ResampleWeightTable::kFullWeight;
constexpr size_t kHeaderSize = 2;
constexpr size_t kBicubicTaps = 4;
constexpr size_t kMaxTableBytes = size_t{1} << 30;

struct Taps {
  int first;
  int count;
};

int Floor(double value) {
  // Going through float absorbs tiny errors of the double arithmetic: 2.9999999999 becomes 3, not
  // 2.
  return SaturateToInt(std::floor(static_cast<float>(value)));
}

// Spreads what rounding lost or gained over the weights.
void Normalize(std::span<int32_t> weights) {
  const int sum = std::accumulate(weights.begin(), weights.end(), 0);
  if (sum <= 0)
    return;
  // Four weights that are 6 short in total get 1 each, and the remaining 2 go to the first two.
  // When there is too much, a weight that would drop below zero is left as it is.
  const int share = (kFullWeight - sum) / static_cast<int>(weights.size());
  int rest = (kFullWeight - sum) % static_cast<int>(weights.size());
  for (int32_t& weight : weights) {
    const int extra = (rest > 0) - (rest < 0);
    if (extra < 0 && weight + share + extra < 0)
      continue;
    weight += share + extra;
    rest -= extra;
  }
}

// The four rules. Each fills zeroed weights for one destination pixel.
class WeightRules {
 public:
  // A negative length mirrors the axis. With 10 source pixels and a length of -5, the scale is -2
  // and the base 10, so destination pixel 0 is centred on 9, at the far end.
  WeightRules(int dest_length, const AxisRange& source)
      : source_(source),
        scale_(static_cast<float>(source.length) / static_cast<float>(dest_length)),
        base_(dest_length < 0 ? source.length : 0) {}

  bool Shrinks() const { return std::fabs(scale_) >= 1; }
  // A span can begin and end inside a pixel, and Area's last pixel is inclusive. At a scale of
  // 2.5, a span from 0.9 to 3.4 takes pixels 0 to 4, which are five.
  size_t MostAreaTaps() const { return static_cast<size_t>(std::ceil(std::fabs(scale_))) + 2; }

  Taps Nearest(int i, std::span<int32_t> weights) const {
    weights[0] = kFullWeight;
    return {Inside(Floor(Center(i))), 1};
  }

  // Pixel centres lie at halves. At a scale of 0.5, destination pixel 2 is centred on 1.25, which
  // gives source pixel 0 a quarter and pixel 1 three quarters. Where clamping makes both taps the
  // same pixel, it gets the full weight alone.
  Taps Bilinear(int i, std::span<int32_t> weights) const {
    const auto center = static_cast<float>(Center(i));
    const int first = Inside(Floor(center - 0.5f));
    const bool single = first == Inside(Floor(center + 0.5f));
    const int share = QxRoundFloatToInt(static_cast<float>((Center(i) - first - 0.5) * kFullWeight));
    weights[1] = single ? 0 : std::clamp(share, 0, kFullWeight);
    weights[0] = kFullWeight - weights[1];
    return {first, single ? 1 : 2};
  }

  Taps Bicubic(int i, std::span<int32_t> weights) const {
    const auto center = static_cast<float>(Center(i));
    // The 64 bits keep the offsets added below from overflowing when Floor has saturated.
    const int64_t left = Floor(center - 0.5f);
    const double past_left = Center(i) - static_cast<double>(left) - 0.5;
    const int fraction = std::clamp(QxRoundFloatToInt(static_cast<float>(past_left * 256)), 0, 256);
    // Taps beyond an edge fall on the edge pixel.
    const int first = Inside(left - 1);
    for (size_t tap = 0; tap < kBicubicTaps; ++tap)
      weights[Inside(left - 1 + static_cast<int>(tap)) - first] += BicubicWeights(fraction)[tap] * 256;
    return {first, Inside(left + 2) - first + 1};
  }

  // At a scale of 2.5, destination pixel 1 spans 2.5 to 5: source pixels 2, 3 and 4 get shares of
  // 0.2, 0.4 and 0.4, and pixel 5, which is only touched, is dropped.
  Taps Area(int i, std::span<int32_t> weights) const {
    const double from = i * scale_ + base_;
    const int first = Inside(Floor(std::min(from, from + scale_)));
    const int last = Inside(SaturateToInt(std::ceil(static_cast<float>(std::max(from, from + scale_)))));
    int count = std::min(last - first + 1, static_cast<int>(weights.size()));
    for (int k = 0; k < count; ++k)
      weights[k] = QxRoundFloatToInt(static_cast<float>(Overlap(i, first + k) * kFullWeight));
    if (count > 1 && Overlap(i, first + count - 1) == 0)
      --count;
    // Beyond 131072 to one, every weight rounds to nothing.
    if (std::ranges::all_of(weights.first(count), [](int weight) { return weight == 0; }))
      weights[0] = 1;
    // Normalize ignores a sum of zero, which is why a lone 1 was set above for it to build on.
    Normalize(weights.first(count));
    return {first, count};
  }

 private:
  double Center(int i) const { return i * scale_ + scale_ * 0.5 + base_; }
  int Inside(int64_t index) const {
    return static_cast<int>(std::clamp<int64_t>(index, source_.start, source_.end - 1));
  }

  // The share of destination pixel `i` that source pixel `j` covers.
  double Overlap(int i, int j) const {
    // On a mirrored axis the scale is negative and `a` is the larger end, so both ends are put in
    // order before they are compared.
    const double a = (j - base_) / scale_;
    const double b = (j + 1.0 - base_) / scale_;
    return std::max(std::min(std::max(a, b), i + 1.0) - std::max<double>(std::min(a, b), i), 0.0);
  }

  const AxisRange source_;
  const double scale_;
  const double base_;
};

}  // namespace

bool CQX_ResampleWeightTable::Calc(const AxisRange& dest, const AxisRange& source, uint32_t flags) {
  entries_.Reset();
  if (dest.length == 0 || dest.start >= dest.end || source.start >= source.end)
    return false;
  const WeightRules rules(dest.length, source);
  // A scale of exactly 1 also counts as shrinking, and Area then gives each pixel its one source
  // pixel at full weight.
  const bool averages = rules.Shrinks() && !(flags & QXSTRETCH_NEAREST);
  const auto rule = averages                     ? &WeightRules::Area
                    : flags & QXSTRETCH_BILINEAR ? &WeightRules::Bilinear
                    : flags & QXSTRETCH_BICUBIC  ? &WeightRules::Bicubic
                                                 : &WeightRules::Nearest;
  dest_start_ = dest.start;
  entry_size_ = kHeaderSize + (averages ? rules.MostAreaTaps() : kBicubicTaps);
  const CheckedSize size = CheckedSize(int64_t{dest.end} - dest.start) * entry_size_;
  // A size that overflowed becomes SIZE_MAX here and is refused along with tables over the limit.
  if (size.ValueOr(SIZE_MAX) > kMaxTableBytes / sizeof(int32_t) || !entries_.Allocate(size))
    return false;
  for (int i = dest.start; i < dest.end; ++i) {
    const auto entry = entries_.Span().subspan((i - dest.start) * entry_size_, entry_size_);
    const Taps taps = (rules.*rule)(i, entry.subspan(kHeaderSize));
    entry[0] = taps.first;
    entry[1] = taps.count;
  }
  return true;
}
