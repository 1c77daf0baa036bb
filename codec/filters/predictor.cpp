/*
 * Undoes and applies the PNG and TIFF predictors, over whole blocks or, with PredictorRowDecoder,
 * one row at a time. The row filters are templates on Sign: +1 adds the prediction to decode, -1
 * subtracts it to encode. PNG rows begin with a tag byte that names their filter and may refer to
 * the row above, while TIFF rows depend only on themselves and are changed in place. Both
 * directions must predict from unfiltered bytes, which decides the order of work and which buffers
 * may overlap.
 */
#include "codec/filters/predictor.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "codec/scanline_decoder.h"
#include "core/io/byte_order.h"

namespace {

// ISO/IEC 15948, 9.2.
enum class PngFilter : uint8_t { None, Sub, Up, Average, Paeth };

// Calls `run` with the filter's function of the bytes to the left, above and above the left.
template <class Run>
void WithPngPredictor(PngFilter filter, Run run) {
  switch (filter) {
    case PngFilter::Sub:
      return run([](int left, int, int) { return left; });
    case PngFilter::Up:
      return run([](int, int above, int) { return above; });
    case PngFilter::Average:
      return run([](int left, int above, int) { return (left + above) / 2; });
    case PngFilter::Paeth:
      return run([](int left, int above, int upper_left) { return QxPaethPredictor(left, above, upper_left); });
    // A tag byte that names no known filter is treated like None, and the row is copied as it is.
    default:
      return run([](int, int, int) { return 0; });
  }
}

// Undoes Paeth, the usual and the slowest filter, a pixel at a time for as long as four bytes can be loaded. Returns
// the count of bytes done.
template <size_t PixelSize>
size_t DecodePaethPixels(std::span<const uint8_t> source, uint8_t* destination, const uint8_t* above_row) {
  const __m128i zero = _mm_setzero_si128();
  const auto load = [zero](const uint8_t* bytes) {
    // Widens four bytes to 16-bit lanes, so that the differences below can go negative. For pixels
    // of 3 bytes the fourth lane carries a foreign byte that is never stored.
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(LoadLittleEndian<int32_t>(bytes)), zero);
  };
  const auto abs = [zero](__m128i value) { return _mm_max_epi16(value, _mm_sub_epi16(zero, value)); };
  const auto select = [](__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  };
  __m128i left = zero;
  __m128i upper_left = zero;
  size_t i = 0;
  // Four bytes are read even for a 3-byte pixel, so the end of the row is left to the caller: of 9
  // bytes, the pixels at 0 and 3 are done here and 6 is returned.
  for (; i + sizeof(int32_t) <= source.size(); i += PixelSize) {
    const __m128i above = load(above_row + i);
    const __m128i across = _mm_sub_epi16(above, upper_left);
    const __m128i down = _mm_sub_epi16(left, upper_left);
    // The estimate is left + above - upper_left, so its distance from left is |across| and from
    // above |down|. On a tie left wins over above, and either wins over the corner, as the strict
    // comparisons ensure.
    const __m128i nearer = select(_mm_cmplt_epi16(abs(down), abs(across)), above, left);
    const __m128i corner_is_nearest =
        _mm_cmplt_epi16(abs(_mm_add_epi16(across, down)), _mm_min_epi16(abs(across), abs(down)));
    // Adding by bytes wraps each sample modulo 256 and keeps the upper half of each lane zero, so
    // the packing below does not saturate.
    left = _mm_add_epi8(load(&source[i]), select(corner_is_nearest, upper_left, nearer));
    upper_left = above;
    const int32_t pixel = _mm_cvtsi128_si32(_mm_packus_epi16(left, left));
    // Only PixelSize bytes may be written: when decoding in place, a fourth byte would destroy the
    // start of the next encoded pixel.
    std::memcpy(destination + i, &pixel, PixelSize);
  }
  return i;
}

// Writes source + Sign * prediction. `plain` is the unfiltered row: the destination when decoding, the source when
// encoding. `above` is null for the first row. The destination may be the source or lie before it.
template <int Sign>
void FilterPngRow(PngFilter filter, std::span<const uint8_t> source, uint8_t* destination, const uint8_t* above,
                  size_t pixel_size) {
  const uint8_t* plain = Sign > 0 ? destination : source.data();
  size_t done = 0;
  // The first row is excluded because DecodePaethPixels reads the row above without a check.
  if (Sign > 0 && filter == PngFilter::Paeth && above && (pixel_size == 3 || pixel_size == 4))
    done = (pixel_size == 3 ? DecodePaethPixels<3> : DecodePaethPixels<4>)(source, destination, above);
  WithPngPredictor(filter, [=](auto predict) {
    const auto put = [=](size_t i, int prediction) { destination[i] = uint8_t(source[i] + Sign * prediction); };
    // The first pixel has nothing to its left, so left and upper left count as 0. After a Paeth
    // run `done` lies past this pixel and the loop is skipped.
    for (size_t i = done; i < std::min(pixel_size, source.size()); ++i)
      put(i, predict(0, above ? above[i] : 0, 0));
    // Testing for a row above once, outside the loops, keeps the test out of the work for each
    // byte.
    if (above) {
      for (size_t i = std::max(done, pixel_size); i < source.size(); ++i)
        put(i, predict(plain[i - pixel_size], above[i], above[i - pixel_size]));
    } else {
      for (size_t i = pixel_size; i < source.size(); ++i)
        put(i, predict(plain[i - pixel_size], 0, 0));
    }
  });
}

template <int Bits>
unsigned GetSample(const uint8_t* row, size_t index) {
  if constexpr (Bits == 16)
    return LoadBigEndian<uint16_t>(row + index * 2);
  else
    return row[index * Bits / 8] >> (8 - Bits - index * Bits % 8);
}

// Samples wrap, so the bits of `value` above the sample's do not matter.
template <int Bits>
void SetSample(uint8_t* row, size_t index, unsigned value) {
  if constexpr (Bits == 16) {
    StoreBigEndian(row + index * 2, static_cast<uint16_t>(value));
  } else {
    const int shift = 8 - Bits - index * Bits % 8;
    const unsigned mask = ((1u << Bits) - 1) << shift;
    uint8_t& byte = row[index * Bits / 8];
    byte = static_cast<uint8_t>((byte & ~mask) | (value << shift & mask));
  }
}

// TIFF 6.0, section 14. Encoding runs backwards, so that each difference is taken from an unchanged sample.
template <int Sign, int Bits>
void FilterTiffSamples(std::span<uint8_t> row, size_t colors, size_t columns) {
  // A short last row limits the count to the samples that lie wholly within it.
  const size_t count = std::min(colors * columns, row.size() * 8 / Bits);
  uint8_t* const samples = row.data();
  for (size_t step = colors; step < count; ++step) {
    // With 3 colors and 9 samples, decoding visits 3 to 8 and encoding 8 to 3. The first pixel is
    // kept as it is, since it has no left neighbour.
    const size_t i = Sign > 0 ? step : count - 1 - (step - colors);
    SetSample<Bits>(samples, i, GetSample<Bits>(samples, i) + Sign * GetSample<Bits>(samples, i - colors));
  }
}

template <int Sign>
void FilterTiffRow(std::span<uint8_t> row, const PredictorParams& params) {
  // Rows of any other depth are left unchanged.
  switch (params.bits_per_component) {
    case 1:
      return FilterTiffSamples<Sign, 1>(row, params.colors, params.columns);
    case 2:
      return FilterTiffSamples<Sign, 2>(row, params.colors, params.columns);
    case 4:
      return FilterTiffSamples<Sign, 4>(row, params.colors, params.columns);
    case 8:
      return FilterTiffSamples<Sign, 8>(row, params.colors, params.columns);
    case 16:
      return FilterTiffSamples<Sign, 16>(row, params.colors, params.columns);
  }
}

template <class Byte>
std::span<Byte> TakeRow(std::span<Byte>& data, size_t row_size) {
  // The last row may be shorter than row_size; the filters go by the length of the span they get.
  const std::span<Byte> row = data.first(std::min(row_size, data.size()));
  data = data.subspan(row.size());
  return row;
}

template <int Sign>
bool FilterTiffRows(std::span<uint8_t> data, const PredictorParams& params) {
  const size_t row_size = params.RowSize();
  while (row_size > 0 && !data.empty())
    FilterTiffRow<Sign>(TakeRow(data, row_size), params);
  return row_size > 0;
}

}  // namespace

// Yields 0 when the size cannot be computed, which the callers here take as unusable parameters.
size_t PredictorParams::RowSize() const {
  return ScanlineFormat{columns, 1, colors, bits_per_component}.RowSize().ValueOr(0);
}

uint8_t QxPaethPredictor(int left, int above, int upper_left) {
  // For left 10, above 20 and upper left 12 the estimate is 18. The distances are |20 - 12| = 8
  // from left, |10 - 12| = 2 from above and |30 - 24| = 6 from the corner, so 20 is returned.
  const int left_distance = std::abs(above - upper_left);
  const int above_distance = std::abs(left - upper_left);
  const int upper_left_distance = std::abs(left + above - 2 * upper_left);
  // Selections in place of branches, which image data would make unpredictable.
  const int nearer = above_distance < left_distance ? above : left;
  return static_cast<uint8_t>(upper_left_distance < std::min(left_distance, above_distance) ? upper_left : nearer);
}

void QxTiffPredictLine(std::span<uint8_t> row, const PredictorParams& params) {
  FilterTiffRow<+1>(row, params);
}

bool QxTiffPredictorDecode(std::span<uint8_t> data, const PredictorParams& params) {
  return FilterTiffRows<+1>(data, params);
}

bool QxTiffPredictorEncode(std::span<uint8_t> data, const PredictorParams& params) {
  return FilterTiffRows<-1>(data, params);
}

bool QxPngPredictorDecode(HeapBytes& data, const PredictorParams& params) {
  const size_t row_size = params.RowSize();
  if (row_size == 0)
    return false;
  uint8_t* out = data.data();
  const uint8_t* above = nullptr;
  // Decodes within the block: each tag byte dropped moves the output one byte further behind the
  // input, so no byte is overwritten before it is read. With rows of 4, ten bytes become eight.
  for (std::span<const uint8_t> rest = data; !rest.empty();) {
    const std::span<const uint8_t> row = TakeRow(rest, row_size + 1);
    FilterPngRow<+1>(PngFilter{row[0]}, row.subspan(1), out, above, params.PixelSize());
    // The row above is taken from the output, where it is already decoded; its place in the input
    // may have been overwritten.
    above = out;
    out += row.size() - 1;
  }
  // Restores the zero byte that follows the data. There is room for it, as at least one tag byte
  // was removed.
  if (above)
    *out = 0;
  data.Truncate(out - data.data());
  return true;
}

std::optional<HeapBytes> QxPngPredictorEncode(std::span<const uint8_t> source, const PredictorParams& params) {
  const size_t row_size = params.RowSize();
  HeapBytes encoded;
  if (row_size == 0 || source.empty() ||
      !encoded.AllocateUninitialized(CQX_CheckedUInt32(source.size()) + (source.size() + row_size - 1) / row_size))
    return std::nullopt;
  // The predictor numbers from kFirstPng on stand for the filters in the order of PngFilter. A
  // number beyond Paeth names no single filter, and None is used for all rows.
  const bool names_filter =
      params.IsPng() && params.predictor - PredictorParams::kFirstPng <= static_cast<int>(PngFilter::Paeth);
  const PngFilter filter = names_filter ? PngFilter(params.predictor - PredictorParams::kFirstPng) : PngFilter::None;
  uint8_t* out = encoded.data();
  for (const uint8_t* above = nullptr; !source.empty();) {
    const std::span<const uint8_t> row = TakeRow(source, row_size);
    *out++ = static_cast<uint8_t>(filter);
    FilterPngRow<-1>(filter, row, out, above, params.PixelSize());
    // Encoding predicts from the source, not from the filtered output, as a decoder will have the
    // plain row at that point.
    above = row.data();
    out += row.size();
  }
  return encoded;
}

std::optional<PredictorRowDecoder> PredictorRowDecoder::Create(const PredictorParams& params) {
  PredictorRowDecoder decoder(params);
  const size_t size = params.RowSize();
  // PNG needs a second buffer for the row above, and both have room for the tag byte because they
  // trade places after each row. TIFF gets by with one.
  const bool allocated = size > 0 && (params.IsPng() ? decoder.row_.AllocateUninitialized(size + 1) &&
                                                           decoder.above_.AllocateUninitialized(size + 1)
                                                     : decoder.row_.AllocateUninitialized(size));
  return allocated ? std::optional(std::move(decoder)) : std::nullopt;
}

std::span<const uint8_t> PredictorRowDecoder::DecodeRow() {
  if (!params_.IsPng()) {
    QxTiffPredictLine(row_, params_);
    return row_;
  }
  const std::span<uint8_t> row = row_.Span().subspan(1);
  // above_ is uninitialized before the first row, so a null pointer stands in for it and is read
  // as zeros.
  FilterPngRow<+1>(PngFilter{row_[0]}, row, row.data(), is_first_row_ ? nullptr : &above_[1], params_.PixelSize());
  is_first_row_ = false;
  // The decoded row becomes the one above, and the older buffer is free for the next encoded row.
  // The returned span now lies in above_, so it outlasts the filling of that buffer.
  std::swap(row_, above_);
  return row;
}
