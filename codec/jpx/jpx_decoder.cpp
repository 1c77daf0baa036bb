/*
 * Decodes a JPEG 2000 image into the caller's buffer, at full size or shrunk by a power of two.
 * Open reads the headers and settles the scale, Prepare takes the buffer, and Continue converts
 * stripes of rows until the area is done or a pause is asked for. next_row_ carries the progress
 * between calls, so a paused decoding resumes where it stopped.
 */
#include "codec/jpx/jpx_decoder.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

#include "core/platform/pause.h"

namespace {

constexpr uint64_t kMaxUnscaledPixels = uint64_t{300} * 300;
constexpr uint32_t kRowsBetweenPauses = 500;

// Judges by the first channel, so there must be one.
void WarnOfConversions(const CCodec_JpxDecodeContext& context) {
  const jpx::SampleType type = context.channels.front().sample_type;
  if (type.is_signed)
    std::fputs("Warning: Signed data being shifted to create unsigned data.\n", stderr);
  if (type.bits > 1 && (type.bits < 8 || (type.bits > 8 && context.color_space == JpxColorSpace::Lab)))
    std::fprintf(stderr, "Warning: Scaling %u bits per sample data to 8 bits per sample.\n", type.bits);
}

}  // namespace

// A target's sign is ignored. For 4000 x 3000 and a target of 600 x -500 both ratios are 6, which
// rounds down to 4; a target larger than the image gives 0, which is raised to 1.
uint32_t QxJpxChooseDownScale(uint32_t width, uint32_t height, int target_width, int target_height) {
  if (target_width == 0 || target_height == 0 || uint64_t{width} * height <= kMaxUnscaledPixels)
    return 1;
  const int64_t ratio = std::min(width / std::abs(int64_t{target_width}), height / std::abs(int64_t{target_height}));
  return std::max(std::bit_floor(static_cast<uint32_t>(ratio)), 1u);
}

bool CCodec_JpxDecoder::Open(std::span<const uint8_t> data, JpxDecodeFlags flags, int target_width, int target_height) {
  jpx::Decompressor& kit = context_.kit;
  context_.flags = flags;
  const JpxStatus status = kit.Open(data);
  if (status == JpxStatus::Unsupported)
    return report_.Fail(status, "File contains as yet unsupported JPEG 2000 features.\n");
  if (!report_.Check(status))
    return false;
  // The wavelet levels may not allow the chosen factor, so the one that the kit answers is kept.
  // From here on Width() and Height() give the reduced size.
  down_scale_ = kit.SetDownScale(QxJpxChooseDownScale(kit.Width(), kit.Height(), target_width, target_height));
  return QxJpxInspect(context_, report_);
}

void CCodec_JpxDecoder::SetRegion(const JpxRegion& region) {
  region_ = region;
  next_row_ = 0;
}

JpxRegion CCodec_JpxDecoder::Area() const {
  return region_.value_or(JpxRegion{0, 0, context_.kit.Width(), context_.kit.Height()});
}

bool CCodec_JpxDecoder::CheckArea() {
  const JpxRegion area = Area();
  const uint32_t width = context_.kit.Width(), height = context_.kit.Height();
  if (area.width == 0 || area.height == 0)
    return report_.Fail(JpxStatus::Rejected, "Empty region\nError: Please specify with and height > 0.\n");
  if (!RangeFits(area.x, area.width, width) || !RangeFits(area.y, area.height, height)) {
    return report_.Fail(JpxStatus::Rejected,
                        "Region out of image canvas\nError: Please specify region within dimensions %u x %u.\n", width,
                        height);
  }
  // These bounds make pitch_ nonzero and leave room for at least one row; DecodeStripe divides by
  // both numbers.
  const size_t row_size = area.width * converter_.PixelSize();
  return report_.Check(row_size > 0 && row_size <= pitch_ && pitch_ <= destination_.size() ? JpxStatus::Ok
                                                                                           : JpxStatus::Rejected);
}

bool CCodec_JpxDecoder::Prepare(std::span<uint8_t> destination, size_t pitch, std::span<const uint8_t> component_map) {
  // Without a buffer CheckArea refuses, so Continue cannot write to an old one after this call has
  // failed early.
  destination_ = {};
  const JpxStatus status = converter_.Prepare(component_map);
  if (status == JpxStatus::OutOfMemory)
    return report_.Check(status, "Out of memory (%d).\n");
  if (!report_.Check(status))
    return false;
  WarnOfConversions(context_);
  destination_ = destination;
  pitch_ = pitch;
  next_row_ = 0;
  return CheckArea();
}

bool CCodec_JpxDecoder::DecodeStripe(uint32_t rows) {
  const JpxRegion area = Area();
  const JpxRegion stripe{area.x, area.y + next_row_, area.width, std::min(rows, area.height - next_row_)};
  const size_t destination_rows = destination_.size() / pitch_;
  const JpxStatus status = context_.kit.DecompressRegion(stripe, [&](uint32_t y, jpx::Decompressor::Row samples) {
    // Rows count from the top of the area and wrap around in a shorter buffer: with 100 rows, row
    // 130 lands in row 30.
    const size_t offset = (y - area.y) % destination_rows * pitch_;
    converter_.Convert(samples, destination_.subspan(offset, area.width * converter_.PixelSize()));
  });
  if (!report_.Check(status, "Internal library error during decompress region (%d).\n"))
    return false;
  next_row_ += stripe.height;
  return true;
}

JpxProgress CCodec_JpxDecoder::Continue(IQX_Pause* pause) {
  // SetRegion may have changed the area since Prepare.
  if (!CheckArea())
    return JpxProgress::Failed;
  const uint32_t height = Area().height;
  while (next_row_ < height) {
    if (!DecodeStripe(pause && !region_ ? kRowsBetweenPauses : height))
      return JpxProgress::Failed;
    // This can also pause after the last stripe; the next call then finds no rows left and
    // finishes.
    if (pause && pause->ShouldPause())
      return JpxProgress::Paused;
  }
  return JpxProgress::Finished;
}
