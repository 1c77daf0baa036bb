/*
 * Decodes a JPEG row by row with libjpeg into a single reused buffer. Initialize must succeed
 * first: it reads the header, mends an open height if need be, checks the frame against the
 * expected format and allocates the row. Rewind then starts a pass and ReadNextLine delivers its
 * rows. Each later pass builds a new Decompressor over data_, so down_scale_ and gray_output_ are
 * applied again every time.
 */
#include "codec/jpeg/jpeg_decoder.h"

#include <jerror.h>

#include <algorithm>
#include <bit>

#include "core/io/byte_reader.h"

namespace {

constexpr int64_t kMaxUnscaledPixels = 90000;
constexpr uint32_t kMaxDownScale = 8;

// Some writers leave this in the frame header, with the height field at one of these offsets.
constexpr uint16_t kOpenHeight = 0xFFFF;
constexpr size_t kOpenHeightOffsets[] = {94, 163};

// Tests for a frame header around the height field at `offset`. For 94 the marker is at 89, its
// length at 91, the precision at 93 and the width at 96.
bool HasOpenHeightAt(std::span<const uint8_t> data, size_t offset, int width) {
  constexpr uint16_t kFrameMarkers = 0xFFC0;
  constexpr size_t kLengthAndPrecisionSize = 3;
  ByteReader reader(data);
  reader.Seek(offset - kLengthAndPrecisionSize - sizeof kFrameMarkers);
  const bool is_frame_header = (reader.U16BE() & 0xFFF0) == kFrameMarkers;
  reader.Skip(kLengthAndPrecisionSize);
  return is_frame_header && reader.U16BE() == kOpenHeight && reader.U16BE() == width;
}

bool IsValidDimension(int size) {
  return size >= 1 && size <= JPEG_MAX_DIMENSION;
}

}  // namespace

CCodec_JpegDecoder::CCodec_JpegDecoder(std::span<const uint8_t> source, const ScanlineFormat& expected,
                                       bool color_transform)
    : CCodec_ScanlineDecoder(expected),
      source_size_(source.size()),
      data_(jpeg::SkipToStartOfImage(source)),
      color_transform_(color_transform) {
  down_scale_ = 1;
}

bool CCodec_JpegDecoder::Initialize() {
  if (!ReadHeader() && !(PatchOpenHeight() && ReadHeader()))
    return false;
  const jpeg_decompress_struct& info = decompressor_->Info();
  source_width_ = static_cast<int>(info.image_width);
  source_height_ = static_cast<int>(info.image_height);
  if (info.num_components < format_.components || source_width_ < format_.width || source_height_ < format_.height ||
      format_.width < 0 || format_.height < 0)
    return false;
  // The row is allocated at full scale and with all components, so gray or downscaled output later
  // needs only a shorter part of it.
  format_.components = info.num_components;
  UpdatePitch();
  return row_.Allocate(pitch_);
}

bool CCodec_JpegDecoder::ReadHeader() {
  decompressor_.emplace(jpeg::Decompressor::Source::WholeWithEndMarker).Input(data_);
  if (decompressor_->ReadHeader() != JpegHeaderStatus::Done)
    return false;
  jpeg_decompress_struct& info = decompressor_->Info();
  // Overrides libjpeg's guess, which has to happen before Start. An Adobe marker with transform 0
  // makes three components RGB and four CMYK.
  const bool transformed = info.saw_Adobe_marker ? info.Adobe_transform != 0 : color_transform_;
  if (info.num_components == 3)
    info.jpeg_color_space = transformed ? JCS_YCbCr : JCS_RGB;
  else if (info.num_components == 4)
    info.jpeg_color_space = transformed ? JCS_YCCK : JCS_CMYK;
  return true;
}

bool CCodec_JpegDecoder::PatchOpenHeight() {
  const jpeg_decompress_struct& info = decompressor_->Info();
  // The open height exceeds JPEG_MAX_DIMENSION, so libjpeg refuses the frame, but only after
  // storing its size in `info`.
  if (decompressor_->ErrorCode() != JERR_IMAGE_TOO_BIG || info.image_width >= JPEG_MAX_DIMENSION ||
      info.image_height != kOpenHeight || !IsValidDimension(format_.width) || !IsValidDimension(format_.height))
    return false;
  for (const size_t offset : kOpenHeightOffsets) {
    // The width must match too, lest unrelated bytes be patched.
    if (HasOpenHeightAt(data_, offset, format_.width) && patched_.CopyFrom(data_)) {
      StoreBigEndian(&patched_[offset], static_cast<uint16_t>(format_.height));
      data_ = patched_;
      return true;
    }
  }
  return false;
}

void CCodec_JpegDecoder::UpdatePitch() {
  // Uses the frame's width because libjpeg writes whole rows, even where format_.width is smaller.
  // It rounds up as libjpeg does: 1001 at scale 2 gives 501.
  const int decoded_width = (source_width_ + down_scale_ - 1) / down_scale_;
  pitch_ = ScanlineFormat{decoded_width, 1, format_.components, BITS_IN_JSAMPLE}.AlignedPitch().Value();
}

uint32_t CCodec_JpegDecoder::GetConsumedBytes() const {
  return static_cast<uint32_t>(source_size_ - decompressor_->UnreadInput().size());
}

bool CCodec_JpegDecoder::RequestGrayOutput() {
  const J_COLOR_SPACE space = decompressor_->Info().jpeg_color_space;
  if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_YCbCr)
    return false;
  gray_output_ = true;
  format_.components = 1;
  UpdatePitch();
  Restart();
  return true;
}

void CCodec_JpegDecoder::SetOutputSizeImpl(uint32_t width, uint32_t height) {
  if (int64_t{source_width_} * source_height_ <= kMaxUnscaledPixels)
    return;
  // Both sizes are divisors and must not be zero. For 1000 x 800 wanted at 300 x 200, the ratios 3
  // and 4 give 3, hence factor 2 and 500 x 400. A size above the frame's gives 0, which the clamp
  // makes 1.
  const uint32_t ratio = std::min(source_width_ / width, source_height_ / height);
  const int factor = static_cast<int>(std::bit_floor(std::clamp(ratio, 1u, kMaxDownScale)));
  if (factor != down_scale_)
    Restart();
  down_scale_ = factor;
  format_.width = (source_width_ + factor - 1) / factor;
  format_.height = (source_height_ + factor - 1) / factor;
  UpdatePitch();
}

bool CCodec_JpegDecoder::Rewind() {
  // The first pass uses the header that Initialize read; later ones have to read it again.
  if (std::exchange(started_, true) && !ReadHeader())
    return false;
  if (gray_output_)
    decompressor_->Info().out_color_space = JCS_GRAYSCALE;
  return decompressor_->Start(down_scale_);
}

std::span<const uint8_t> CCodec_JpegDecoder::ReadNextLine() {
  const std::span<uint8_t> row = row_.Span().first(pitch_);
  if (!decompressor_->ReadRow(row))
    return {};
  if (decompressor_->HasFilledInRows())
    NoteFilledInRow();
  return row;
}
