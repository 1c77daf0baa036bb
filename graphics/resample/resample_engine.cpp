/*
 * Resamples in two passes: each source row is weighed across into a cached row of the final width,
 * then cached rows are weighed down into each output row. Start works out the source window, the
 * weight tables and the buffers, and has to succeed before ComposeRow is called. ComposeRow pulls
 * in the source rows it still lacks, combines them and passes the result to the composer. With
 * alpha, colours stay multiplied by it through both passes and are divided at the end, so
 * transparent pixels do not tint their neighbours.
 */
#include "graphics/resample/resample_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/composite/row_args.h"

namespace {

constexpr int kShift = CQX_ResampleWeightTable::kWeightShift;
constexpr int kFullWeight = CQX_ResampleWeightTable::kFullWeight;
constexpr int kHalf = kFullWeight / 2;
// Room for the variant of WeighColumns that learns its number of components only at run time.
constexpr size_t kMostComponents = 31;
constexpr size_t kMostBandBytes = 1 << 24;

// Only bicubic weights can take a sum out of range.
int32_t Clamped(int32_t sum) {
  return std::clamp(sum, 0, 255 * kFullWeight);
}

// Clamping comes before the cast, which would otherwise wrap a negative sum round to some
// unrelated byte.
uint8_t ToByte(int32_t sum, int rounding = 0) {
  return static_cast<uint8_t>((Clamped(sum) + rounding) >> kShift);
}

// At least 1 whichever side is longer: 200 x 100 and 100 x 200 both give 2.
double AspectRatio(double width, double height) {
  return std::max(width, height) / std::min(width, height);
}

// Interpolating looks better than repeating pixels, unless they are enlarged or distorted a great deal.
uint32_t EffectiveFlags(const CQX_DIBSource& source, const StretchRequest& request) {
  // Nearest wins over any other flag, and the rest are dropped with it.
  if (request.flags & QXSTRETCH_NEAREST)
    return QXSTRETCH_NEAREST;
  if (request.flags & (QXSTRETCH_BILINEAR | QXSTRETCH_BICUBIC))
    return request.flags;
  constexpr double kGreatDeal = 8;
  const double width = std::fabs(request.width);
  const double height = std::fabs(request.height);
  // The first test limits the area to about 8 times the source's: 100 x 100 stretched to a width
  // of 200 must stay below 80000 / 200 = 400 rows. The second matters only for sources longer than
  // 8:1: one of 1600 x 100 has ratio 16, so the result's ratio must exceed 2.
  const bool moderate = height < std::floor(kGreatDeal * source.GetWidth() * source.GetHeight() / width) &&
                        AspectRatio(width, height) > AspectRatio(source.GetWidth(), source.GetHeight()) / kGreatDeal;
  return moderate ? request.flags | QXSTRETCH_BILINEAR : request.flags;
}

// The source pixels under a part of the destination; at least one.
AxisRange SourceRange(const AxisRange& dest, int source_length) {
  const float scale = static_cast<float>(source_length) / static_cast<float>(dest.length);
  // A mirrored length is negative, and so is the scale. For length -10 over 20 source pixels,
  // destination 0 to 3 becomes (-10 to -7) * -2, which is the source range 14 to 20.
  const int offset = std::min(dest.length, 0);
  const float a = static_cast<float>(dest.start + offset) * scale;
  const float b = static_cast<float>(dest.end + offset) * scale;
  // The start stops at the last pixel and the end is at least one further, so the range is never
  // empty even when rounding leaves the image.
  const int start = std::clamp(SaturateToInt(std::floor(std::min(a, b))), 0, source_length - 1);
  return {source_length, start, std::clamp(SaturateToInt(std::ceil(std::max(a, b))), start + 1, source_length)};
}

// One row of the horizontal pass. The source starts at column `source_left`; a null source alpha is opaque.
struct Across {
  const CQX_ResampleWeightTable& columns;
  int dest_left;
  int width;
  int source_left;
  Strided<const uint8_t> source;
  Strided<const uint8_t> source_alpha;
  Strided<uint8_t> dest;
  Strided<uint8_t> dest_alpha;
  int rounding;
};

// 0 components stands for as many as the pixels have bytes.
template <int kComponents, bool kAlpha>
void WeighColumns(const Across row) {
  // For the run-time variant the step is also the number of components, so it must not exceed
  // kMostComponents.
  const int components = kComponents ? kComponents : row.dest.step;
  for (int x = 0; x < row.width; ++x) {
    const CQX_ResampleWeightTable::Entry entry = row.columns[row.dest_left + x];
    // A lone weight counts as full, so the pixel comes through unchanged whatever the table holds.
    const bool copies = !kAlpha && entry.weights.size() == 1;
    std::array<int32_t, kComponents ? kComponents : kMostComponents> sums{};
    int32_t alpha_sum = 0;
    // The table gives columns of the whole source, while the row begins at source_left.
    int column = entry.first - row.source_left;
    for (int32_t weight : entry.weights) {
      // Scaling the weight by alpha multiplies the colour and adds up the coverage at once. A
      // pixel with alpha 0 thus adds nothing to either.
      if (kAlpha && row.source_alpha.data)
        weight = weight * row.source_alpha[column] / 255;
      alpha_sum += weight;
      const uint8_t* pixel = row.source.At(column++);
      for (int k = 0; k < components; ++k)
        sums[k] += pixel[k] * (copies ? kFullWeight : weight);
    }
    for (int k = 0; k < components; ++k)
      row.dest.At(x)[k] = ToByte(sums[k], row.rounding);
    if constexpr (kAlpha)
      row.dest_alpha[x] = ToByte(alpha_sum * 255);
  }
}

// Fixed counts give the inner loop a constant length. The count may be less than the step, as with
// three colours in four-byte pixels.
template <bool kAlpha>
void WeighAcross(int components, const Across& row) {
  switch (components) {
    case 1:
      return WeighColumns<1, kAlpha>(row);
    case 3:
      return WeighColumns<3, kAlpha>(row);
    case 4:
      return WeighColumns<4, kAlpha>(row);
    default:
      return WeighColumns<0, kAlpha>(row);
  }
}

int ColorComponents(QxPixelFormat format) {
  // The fourth byte of these two is alpha or filler and must not be weighed as a colour.
  return format == QxFormatArgb || format == QxFormatRgb32 ? 3 : BytesPerPixel(format);
}

}  // namespace

CQX_ResampleEngine::CQX_ResampleEngine(IQX_ScanlineComposer& composer, const CQX_DIBSource& source,
                                       const StretchRequest& request, QxPixelFormat format)
    : composer_(composer),
      source_(source),
      request_(request),
      format_(format),
      pixel_size_(BytesPerPixel(format)),
      width_(request.clip.Width()) {}

bool CQX_ResampleEngine::Start(int band_rows) {
  const AxisRange across{request_.width, request_.clip.left, request_.clip.right};
  const AxisRange down{request_.height, request_.clip.top, request_.clip.bottom};
  const AxisRange source_across = SourceRange(across, source_.GetWidth());
  const AxisRange source_down = SourceRange(down, source_.GetHeight());
  window_ = {source_across.start, source_down.start, source_across.end, source_down.end};
  next_source_row_ = window_.top;

  // Sources of more than 8 bits keep their format, so the table never needs more than 256 entries.
  // A one-byte result comes from 1-bit pixels, which become 0 and 255, the two ends of the
  // stretcher's ramp.
  const bool expands = source_.GetFormat() != format_;
  for (int i = 0; expands && i < 1 << source_.GetBpp(); ++i)
    colors_[i] = pixel_size_ == 1 ? PixelBytes{static_cast<uint8_t>(i * 255)}
                                  : ToPixel(source_.GetPaletteArgb(i), source_.IsCmyk());

  // A separate alpha plane sits behind the pixels of the same row, so the vertical pass can treat
  // both as one run of bytes.
  const size_t mask_size = HasSeparateAlpha(format_) ? width_ : 0;
  const size_t row_size = width_ * pixel_size_ + mask_size;
  const size_t rows_in_a_band =
      std::min<size_t>({size_t(band_rows), size_t(window_.Height()), kMostBandBytes / row_size});
  cache_.emplace(static_cast<int>(rows_in_a_band), row_size - mask_size, mask_size);
  const uint32_t flags = EffectiveFlags(source_, request_);
  // The expansion buffer has one spare entry, because Expand writes whole entries and its last one
  // may reach past the last pixel.
  return columns_.Calc(across, source_across, flags) && rows_.Calc(down, source_down, flags) &&
         expanded_.Allocate(expands ? CheckedSize(window_.Width()) * pixel_size_ + sizeof(PixelBytes)
                                    : CheckedSize(0)) &&
         sums_.Allocate(row_size) && result_.Allocate(row_size);
}

const uint8_t* CQX_ResampleEngine::Expand(const uint8_t* row) {
  // Either way the returned pointer stands at the window's left column, which ResampleSourceRow
  // passes on as source_left.
  if (expanded_.empty())
    return row + window_.left * pixel_size_;
  const bool bits = source_.GetBpp() == 1;
  uint8_t* out = expanded_.data();
  // Whole entries are written, and the next pixel covers what is too much.
  for (int x = window_.left; x < window_.right; ++x, out += pixel_size_)
    std::memcpy(out, &colors_[bits ? GetRowBit(row, x) : row[x]], sizeof(PixelBytes));
  return expanded_.data();
}

bool CQX_ResampleEngine::ResampleSourceRow(int y) {
  // When SkipToScanline answers true the row is not read, and the call fails just as it does for a
  // null scanline.
  const uint8_t* row = source_.SkipToScanline(y, nullptr) ? nullptr : source_.GetScanline(y);
  uint8_t* dest = cache_->GetRow(y - window_.top, true);
  if (!row || !dest)
    return false;
  const int step = static_cast<int>(pixel_size_);
  // Only colour pixels without alpha are rounded to nearest; the others are cut off.
  const bool rounds = source_.GetBpp() > 8 && !source_.HasAlpha();
  Across across{columns_,
                request_.clip.left,
                static_cast<int>(width_),
                window_.left,
                {Expand(row), step},
                {source_.GetAlpha(window_.left, y), 1},
                {dest, step},
                {dest + width_ * pixel_size_, 1},
                rounds ? kHalf : 0};
  // ARGB keeps alpha in the pixel's own fourth byte, so both alpha views move there from the
  // separate planes.
  if (format_ == QxFormatArgb) {
    across.source_alpha = {across.source.data + 3, step};
    across.dest_alpha = {dest + 3, step};
  } else if (format_ == QxFormatRgb32) {
    // Weighing writes just three of the four bytes, so the filler is set beforehand.
    std::memset(dest, kOpaque, width_ * pixel_size_);
  }
  (IsAlphaFormat(format_) ? WeighAcross<true> : WeighAcross<false>)(ColorComponents(format_), across);
  return true;
}

void CQX_ResampleEngine::WeighRows(const Entry& entry) {
  const std::span<int32_t> sums = sums_;
  std::ranges::fill(sums, 0);
  // Cached rows count from the window's top. ComposeRow has already resampled all the rows of the
  // entry.
  int y = entry.first - window_.top;
  for (const int32_t weight : entry.weights) {
    const uint8_t* row = cache_->GetRow(y++, true);
    for (size_t i = 0; i < sums.size(); ++i)
      sums[i] += row[i] * weight;
  }
}

void CQX_ResampleEngine::DivideByAlpha() {
  const size_t components = ColorComponents(format_);
  for (size_t x = 0; x < width_; ++x) {
    const size_t alpha_at = format_ == QxFormatArgb ? 4 * x + 3 : width_ * pixel_size_ + x;
    // Colour and alpha sums carry the same weights, so the weights cancel in the quotient: a
    // multiplied colour of 100 under alpha 128 gives 100 * 255 / 128 = 199. An alpha of 0 gives
    // black instead of a division by zero, and the minimum catches colours that come out above
    // their alpha.
    const uint32_t alpha = Clamped(sums_[alpha_at]);
    result_[alpha_at] = ToByte(sums_[alpha_at]);
    // The product just fits 32 bits without a sign.
    for (size_t i = x * pixel_size_; i < x * pixel_size_ + components; ++i)
      result_[i] = static_cast<uint8_t>(alpha ? std::min(Clamped(sums_[i]) * 255u / alpha, 255u) : 0);
  }
}

bool CQX_ResampleEngine::ComposeRow(int line) {
  // The table is indexed by rows of the whole stretched image, while the composer counts from the
  // clip's top.
  const Entry entry = rows_[request_.clip.top + line];
  // Decoders only go forwards, so a mirrored image is read whole for its first row.
  for (; next_source_row_ <= entry.Last(); ++next_source_row_) {
    if (!ResampleSourceRow(next_source_row_))
      return false;
  }
  // A single weight needs no vertical pass, so the cached row goes out as it is. Rows with alpha
  // cannot take this way, as their colours still have to be divided.
  if (!IsAlphaFormat(format_) && entry.weights.size() == 1)
    return composer_.ComposeScanline(line, cache_->GetRow(entry.first - window_.top, true), nullptr);
  WeighRows(entry);
  if (IsAlphaFormat(format_))
    DivideByAlpha();
  else
    std::ranges::transform(sums_, result_.begin(),
                           [rounding = pixel_size_ > 1 ? kHalf : 0](int32_t sum) { return ToByte(sum, rounding); });
  return composer_.ComposeScanline(line, result_.data(),
                                   HasSeparateAlpha(format_) ? &result_[width_ * pixel_size_] : nullptr);
}
