/*
 * Paints one destination row at a time by mapping its pixels back into the image and sampling
 * there. Sample first collects pointers to the image rows that the destination row can touch,
 * pulling them from the cache, then clears its output and picks a rule by the flags. SampleWith
 * builds that rule for a position, and SamplePixel runs it over the pixel's bytes and over a
 * separate alpha, so colour and alpha come from the same place. Allocate must have succeeded
 * before Sample is called.
 */
#include "graphics/resample/row_sampler.h"

#include <algorithm>
#include <cstring>

#include "graphics/resample/bicubic_kernel.h"
#include "graphics/resample/stretch_flags.h"

namespace {

constexpr int kOne = VUZE_FixedMatrix::kFractionBase;

// One byte of every pixel of the image.
struct Channel {
  uint8_t At(int x, int y) const { return rows[y][offset + static_cast<size_t>(x) * step]; }

  const uint8_t* const* rows;
  size_t offset;
  int step;
};

int Inside(int index, int length) {
  return std::clamp(index, 0, length - 1);
}

// A rule finds the pixels around a position once, and then samples each channel there. `kMargin` is how many pixels
// beyond the image it still paints, fading out.

struct NearestRule {
  static constexpr int kMargin = 1;

  NearestRule(const FixedPoint& at, int width, int height)
      : x(Inside(at.x.whole, width)), y(Inside(at.y.whole, height)) {}
  uint8_t operator()(const Channel& channel) const { return channel.At(x, y); }

  int x;
  int y;
};

struct LinearTaps {
  // On the last pixel both taps fall on the same one, so the fraction has no effect there.
  LinearTaps(FixedCoordinate at, int length)
      : first(Inside(at.whole, length)), second(Inside(at.whole + 1, length)), fraction(at.fraction) {}
  // With a fraction of 64, values 100 and 200 give (100 * 192 + 200 * 64) / 256 = 125.
  int Weigh(int a, int b) const { return (a * (kOne - fraction) + b * fraction) / kOne; }

  int first;
  int second;
  int fraction;
};

uint8_t QxBilinearSample(const Channel& channel, const LinearTaps& x, const LinearTaps& y) {
  const auto across = [&](int row) { return x.Weigh(channel.At(x.first, row), channel.At(x.second, row)); };
  return static_cast<uint8_t>(y.Weigh(across(y.first), across(y.second)));
}

struct BilinearRule {
  static constexpr int kMargin = 1;

  BilinearRule(const FixedPoint& at, int width, int height) : x(at.x, width), y(at.y, height) {}
  uint8_t operator()(const Channel& channel) const { return QxBilinearSample(channel, x, y); }

  LinearTaps x;
  LinearTaps y;
};

struct CubicTaps {
  std::array<int, 4> indexes;
  std::array<int, 4> weights;
};

// Taps beyond an edge repeat the edge pixel: in a length of 10, position 0 reads 0, 0, 1, 2 and
// position 9 reads 8, 9, 9, 9.
CubicTaps QxBicubicSetup(FixedCoordinate at, int length) {
  const int i = Inside(at.whole, length);
  return {{Inside(i - 1, length), i, Inside(i + 1, length), Inside(i + 2, length)}, BicubicWeights(at.fraction)};
}

uint8_t QxBicubicSample(const Channel& channel, const CubicTaps& x, const CubicTaps& y) {
  int sum = 0;
  for (size_t row = 0; row < y.indexes.size(); ++row) {
    for (size_t column = 0; column < x.indexes.size(); ++column)
      sum += y.weights[row] * x.weights[column] * channel.At(x.indexes[column], y.indexes[row]);
  }
  // Both weights are in 256ths, so their product is divided by 256 twice. A cubic curve can
  // overshoot its samples, hence the clamp.
  return static_cast<uint8_t>(std::clamp(sum / (kOne * kOne), 0, 255));
}

struct BicubicRule {
  static constexpr int kMargin = 0;

  BicubicRule(const FixedPoint& at, int width, int height)
      : x(QxBicubicSetup(at.x, width)), y(QxBicubicSetup(at.y, height)) {}
  uint8_t operator()(const Channel& channel) const { return QxBicubicSample(channel, x, y); }

  CubicTaps x;
  CubicTaps y;
};

// Whole parts are truncated toward zero, so -1 stands for positions from -1 down to just above -2.
// At -1.25 the fraction is 64, and an alpha of 255 becomes 255 * 192 / 256 = 191. Near a corner
// both axes dim the pixel in turn.
uint8_t QxEdgeFade(int alpha, const FixedPoint& at, int width, int height) {
  if (at.x.whole == -1 || at.x.whole == width + 1)
    alpha = alpha * (kOne - at.x.fraction) / kOne;
  if (at.y.whole == -1 || at.y.whole == height + 1)
    alpha = alpha * (kOne - at.y.fraction) / kOne;
  return static_cast<uint8_t>(alpha);
}

bool IsIndexed(QxPixelFormat format) {
  return BitsPerPixel(format) == 8 && !IsMaskFormat(format);
}

}  // namespace

QxPixelFormat QxTransformedFormat(QxPixelFormat source_format) {
  if (IsMaskFormat(source_format))
    return QxFormat8bppMask;
  if (IsComponentFormat(source_format))
    return WithAlphaChannel(source_format);
  if (IsCmykFormat(source_format))
    return QxFormatCmyka;
  return HasSeparateAlpha(source_format) ? QxFormatRgba : QxFormatArgb;
}

RowSampler::RowSampler(CQX_ScanlineCacheStorer& image, const CQX_AffineMatrix& matrix, int width, uint32_t flags)
    : image_(image), matrix_(matrix), width_(width), flags_(flags), format_(QxTransformedFormat(image.GetFormat())) {}

bool RowSampler::Allocate() {
  // The mask row stays empty for formats without a separate alpha, and SampleWith relies on that
  // to decide where alpha goes.
  return image_rows_.Allocate(image_.GetHeight()) && row_.Allocate(RowBytes(format_, width_)) &&
         mask_row_.Allocate(HasSeparateAlpha(format_) ? width_ : 0);
}

// The mapping is linear, so the ends of a row reach furthest; no rule looks more than two rows ahead.
int RowSampler::LastRowFor(int y) const {
  const int furthest = std::max({matrix_.Transform(0, y).y.whole, matrix_.Transform(width_ - 1, y).y.whole, 0});
  return Inside(furthest + 2, image_.GetHeight());
}

bool RowSampler::Sample(int y) {
  // Row pointers are kept from one call to the next, which works because the cache never moves its
  // rows. A row that cannot be had is not counted as known, so the next call asks for it again.
  for (const int last = LastRowFor(y); known_rows_ <= last; ++known_rows_) {
    image_rows_[known_rows_] = image_.GetCache().GetRow(known_rows_, false);
    if (!image_rows_[known_rows_])
      return false;
  }
  // Pixels that SampleWith skips must end up transparent, not with what the previous row left
  // there.
  std::ranges::fill(row_, 0);
  std::ranges::fill(mask_row_, 0);
  const bool indexed = IsIndexed(image_.GetFormat());
  const bool fades = !(indexed && (flags_ & kStretchHardIndexedEdges));
  // The bicubic rule needs no fading: its margin of 0 already leaves out the positions that
  // QxEdgeFade would dim.
  if (flags_ & QXSTRETCH_BICUBIC)
    SampleWith<BicubicRule>(y, false, false);
  else if (flags_ & QXSTRETCH_QUICK)
    SampleWith<NearestRule>(y, indexed, fades);
  else
    SampleWith<BilinearRule>(y, false, fades);
  return true;
}

// Writes the colour and answers the alpha.
template <class Rule>
uint8_t RowSampler::SamplePixel(const Rule& rule, uint8_t* out) const {
  const QxPixelFormat format = image_.GetFormat();
  const int step = BytesPerPixel(format);
  const auto byte = [&](size_t offset) { return rule({image_rows_.data(), offset, step}); };
  if (IsMaskFormat(format))
    return byte(0);
  if (IsIndexed(format)) {
    std::memcpy(out, image_.GetColor(byte(0)).data(), BytesPerPixel(format_));
  } else {
    // The fourth byte of Rgb32 is not alpha, so it is not copied, and the pixel counts as opaque.
    for (int k = 0; k < (format == QxFormatRgb32 ? 3 : step); ++k)
      out[k] = byte(k);
  }
  // The separate alpha starts right after the row's pixels, one byte for each pixel, hence the new
  // offset and the step of 1.
  if (HasSeparateAlpha(format))
    return rule({image_rows_.data(), RowBytes(format, image_.GetWidth()), 1});
  return format_ == QxFormatArgb && (format == QxFormatArgb || IsIndexed(format)) ? out[3] : kOpaque;
}

template <class Rule>
void RowSampler::SampleWith(int y, bool whole_pixels, bool soft_edges) {
  const int width = image_.GetWidth();
  const int height = image_.GetHeight();
  const int margin = flags_ & QXSTRETCH_NEAREST ? 0 : Rule::kMargin;
  const size_t size = BytesPerPixel(format_);
  for (int x = 0; x < width_; ++x) {
    const FixedPoint at = whole_pixels ? matrix_.TransformInt(x, y) : matrix_.Transform(x, y);
    // A position just past the far edge is still let through, and the rule's clamped taps then
    // read the edge pixel.
    if (at.x.whole < -margin || at.x.whole > width + margin || at.y.whole < -margin || at.y.whole > height + margin)
      continue;
    uint8_t* out = &row_[x * size];
    const uint8_t alpha = SamplePixel(Rule(at, width, height), out);
    // A mask's one byte and ARGB's fourth are both the pixel's last.
    (mask_row_.empty() ? out[size - 1] : mask_row_[x]) = soft_edges ? QxEdgeFade(alpha, at, width, height) : alpha;
  }
}
