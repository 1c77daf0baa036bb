/*
 * Stores one-bit images as rows of packed bytes and draws them into one another. Compositions and
 * sub-images all go through Combine, which clips to the destination and passes bit positions to
 * CombineRows, where each row is worked through 56 pixels at a time. An image either owns its
 * rows, when Create made it, or borrows a caller's; `rows_` is the view used in both cases, so it
 * has to be taken anew whenever the owned buffer changes size.
 */
#include "codec/jbig2/image.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace {

constexpr int64_t kMaxPixels = std::numeric_limits<int32_t>::max();
// The largest multiple of 32 that an int32_t holds, so a width rounded up to whole words still
// fits.
constexpr int64_t kMaxWidth = 0x7FFFFFE0;
// Only the padding of very narrow images can reach this.
constexpr uint64_t kMaxStorageBits = uint64_t{1} << 32;
constexpr int64_t kMaxComposeOffset = 0x100000;

// Rounds up to whole 32-bit words: 33 pixels give 64 / 32 * 4 = 8 bytes, and no pixels give 0.
size_t StrideFor(int64_t width) {
  return static_cast<size_t>(width + 31) / 32 * 4;
}

// A rectangle of pixels in two blocks of rows. Positions and pitches count bits.
struct Blit {
  std::span<const uint8_t> source;
  size_t source_position;
  size_t source_pitch;
  std::span<uint8_t> destination;
  size_t destination_position;
  size_t destination_pitch;
  size_t columns;
  size_t rows;
};

// Rewrites the bits that `mask` selects in the eight bytes at `offset`, or in as many of them as there are.
template <class Operator>
inline void CombineWord(std::span<uint8_t> bytes, size_t offset, uint64_t source, uint64_t mask, Operator combine) {
  const uint64_t before = LoadBitWindow(bytes, offset * 8);
  // Where `mask` has a 1 the combined bit is taken, and elsewhere the two XORs cancel out and
  // leave the old bit.
  const uint64_t after = before ^ ((before ^ combine(before, source)) & mask);
  if (offset + sizeof after <= bytes.size()) [[likely]]
    return StoreBigEndian(&bytes[offset], after);
  // Fewer than eight bytes remain, so they are written singly from the top byte of the word down.
  for (size_t i = offset; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(after >> (56 - 8 * (i - offset)));
}

template <class Operator>
void CombineRows(const Blit blit, Operator combine) {
  // Whole bytes, so that every step has the same shift, and few enough to fit a word after that shift.
  constexpr size_t kStep = 56;
  // One shift serves all rows and steps, since pitches are multiples of 8 bits and so is kStep.
  const size_t shift = blit.destination_position % 8;
  for (size_t row = 0; row < blit.rows; ++row) {
    const size_t from = blit.source_position + row * blit.source_pitch;
    const size_t to = blit.destination_position + row * blit.destination_pitch;
    for (size_t column = 0; column < blit.columns; column += kStep) {
      // Sets the top bits, one for each pixel of this step. With 10 columns left the mask is
      // 0xFFC0000000000000, and a shift of 3 then moves it past the three pixels that share the
      // first byte. The count is 1 to 56, so the shift stays below the word's 64 bits.
      const uint64_t mask = ~(~uint64_t{0} >> std::min(kStep, blit.columns - column));
      CombineWord(blit.destination, (to + column) / 8, LoadBitWindow(blit.source, from + column) >> shift,
                  mask >> shift, combine);
    }
  }
}

// Picks the operator once for the whole rectangle, so that the inner loop is compiled separately
// for each and has no switch.
void CombineRows(const Blit& blit, JBig2ComposeOp op) {
  switch (op) {
    case JBig2ComposeOp::Or:
      return CombineRows(blit, [](uint64_t below, uint64_t above) { return below | above; });
    case JBig2ComposeOp::And:
      return CombineRows(blit, [](uint64_t below, uint64_t above) { return below & above; });
    case JBig2ComposeOp::Xor:
      return CombineRows(blit, [](uint64_t below, uint64_t above) { return below ^ above; });
    // The inversion also sets bits beyond the step's pixels, which the mask in CombineWord
    // discards.
    case JBig2ComposeOp::Xnor:
      return CombineRows(blit, [](uint64_t below, uint64_t above) { return ~(below ^ above); });
    case JBig2ComposeOp::Replace:
      return CombineRows(blit, [](uint64_t, uint64_t above) { return above; });
  }
}

}  // namespace

std::optional<JBig2ComposeOp> jbig2::ToComposeOp(uint32_t value) {
  if (value > static_cast<uint32_t>(JBig2ComposeOp::Replace))
    return std::nullopt;
  return static_cast<JBig2ComposeOp>(value);
}

bool jbig2::IsWellFormed(const Jbig2Bitmap& bitmap) {
  // A positive width makes the tested pitch at least 1, so the division that follows cannot be by
  // zero. Dividing the buffer size, in place of multiplying pitch by height, avoids overflow.
  return bitmap.width > 0 && bitmap.height > 0 && bitmap.pitch >= (static_cast<size_t>(bitmap.width) + 7) / 8 &&
         bitmap.rows.size() / bitmap.pitch >= static_cast<size_t>(bitmap.height);
}

std::optional<uint64_t> CJBig2_Image::StorageBits(int64_t width, int64_t height) {
  // Each factor is below 2^31 once the earlier tests pass, so the product cannot overflow 64 bits.
  // Zero is allowed for either measure.
  if (width < 0 || height < 0 || width > kMaxWidth || height > kMaxPixels || width * height > kMaxPixels)
    return std::nullopt;
  // Counts the padding too: an image 1 pixel wide takes 32 bits a row, so it reaches
  // kMaxStorageBits at 2^27 rows although it has far fewer than kMaxPixels pixels.
  const uint64_t bits = StrideFor(width) * 8 * static_cast<uint64_t>(height);
  return bits <= kMaxStorageBits ? std::optional(bits) : std::nullopt;
}

std::optional<CJBig2_Image> CJBig2_Image::Create(int64_t width, int64_t height) {
  const std::optional<uint64_t> bits = StorageBits(width, height);
  CJBig2_Image image;
  if (!bits || !image.owned_rows_.Allocate(*bits / 8))
    return std::nullopt;
  image.width_ = static_cast<int>(width);
  image.height_ = static_cast<int>(height);
  image.stride_ = StrideFor(width);
  image.rows_ = image.owned_rows_.Span();
  return image;
}

CJBig2_Image::CJBig2_Image(const Jbig2Destination& destination)
    : width_(destination.width),
      height_(destination.height),
      stride_(destination.pitch),
      rows_(destination.rows.first(stride_ * static_cast<size_t>(height_))) {}

void CJBig2_Image::Fill(bool black) {
  std::ranges::fill(rows_, static_cast<uint8_t>(black ? 0xFF : 0));
}

void CJBig2_Image::Invert() {
  for (uint8_t& byte : Rows())
    byte = static_cast<uint8_t>(~byte);
}

// `to` must be an existing row, as it is not checked. `from` may be -1, for the row above the
// first.
void CJBig2_Image::CopyLine(int to, int from) {
  if (from >= 0 && from < height_)
    std::copy_n(Row(from), stride_, Row(to));
  else
    std::fill_n(Row(to), stride_, uint8_t{0});
}

bool CJBig2_Image::Expand(int64_t new_height, bool black) {
  if (new_height <= height_)
    return true;
  const size_t old_size = rows_.size();
  const std::optional<uint64_t> bits = StorageBits(width_, new_height);
  if (!bits || !owned_rows_.ResizeUninitialized(*bits / 8))
    return false;
  // Resizing may move the buffer, so the old view must not be used again. The new bytes are
  // uninitialized until the fill below, which starts at the old size to spare the existing rows.
  rows_ = owned_rows_.Span();
  height_ = static_cast<int>(new_height);
  std::ranges::fill(rows_.subspan(old_size), static_cast<uint8_t>(black ? 0xFF : 0));
  return true;
}

std::optional<CJBig2_Image> CJBig2_Image::SubImage(int x, int y, int width, int height) const {
  std::optional<CJBig2_Image> part = Create(width, height);
  // The negative offset brings pixel (x, y) to the corner of the new image. Combine is called
  // directly because ComposeToRect would refuse offsets beyond its limit, and the widening comes
  // first because the lowest int has no positive counterpart.
  if (part)
    Combine(*part, -int64_t{x}, -int64_t{y}, JBig2ComposeOp::Replace, {0, 0, width_, height_});
  return part;
}

bool CJBig2_Image::ComposeTo(CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op) const {
  return ComposeToRect(destination, x, y, op, {0, 0, width_, height_});
}

bool CJBig2_Image::ComposeToRect(CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op,
                                 const CQX_RectI& rect) const {
  if (std::abs(x) > kMaxComposeOffset || std::abs(y) > kMaxComposeOffset)
    return false;
  Combine(destination, x, y, op, rect);
  return true;
}

void CJBig2_Image::Combine(CJBig2_Image& destination, int64_t x, int64_t y, JBig2ComposeOp op,
                           const CQX_RectI& rect) const {
  // Clips to the destination. For x = -3, a rectangle of columns 0 to 10 and a destination 20
  // wide, `left` is 0 and `right` is 7, and reading starts at source column 0 + 0 + 3 = 3.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(x + rect.right - rect.left, destination.width_);
  const int64_t bottom = std::min<int64_t>(y + rect.bottom - rect.top, destination.height_);
  // Also keeps negative sizes from reaching the casts to size_t below.
  if (left >= right || top >= bottom)
    return;
  const auto position = [](const CJBig2_Image& image, int64_t column, int64_t row) {
    return image.ByteOf(0, row) * 8 + static_cast<size_t>(column);
  };
  CombineRows({.source = rows_,
               .source_position = position(*this, rect.left + left - x, rect.top + top - y),
               .source_pitch = stride_ * 8,
               .destination = destination.rows_,
               .destination_position = position(destination, left, top),
               .destination_pitch = destination.stride_ * 8,
               .columns = static_cast<size_t>(right - left),
               .rows = static_cast<size_t>(bottom - top)},
              op);
}

Jbig2Page CJBig2_Image::TakePage(int height) && {
  // Leaves this image empty, so that it keeps no view of the rows it gives away.
  CJBig2_Image image = std::exchange(*this, {});
  image.owned_rows_.Truncate(image.ByteOf(0, height));
  return {image.width_, height, image.stride_, std::move(image.owned_rows_)};
}
