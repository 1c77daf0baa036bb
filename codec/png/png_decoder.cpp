/*
 * Decodes a PNG through libpng, which goes through a stream only forwards and takes its
 * conversions once per session. Initialize checks the signature and opens the first session;
 * ApplyTransforms opens another with the chosen conversions. ReadRow and ReadImage share the
 * current session, and PrepareForRows replaces it through ReadHeader once rows have been taken
 * from it or it has failed. next_row_ tells where ReadRow can carry on without a restart.
 */
#include "codec/png/png_decoder.h"

#include <array>
#include <utility>

namespace {

constexpr int kSignatureSize = 8;

}  // namespace

bool CCodec_PngDecoder::Initialize(CQX_DIBAttribute* attribute) {
  std::array<uint8_t, kSignatureSize> signature;
  if (!ReadBytes(signature))
    return png::Fail(error_text_, "Read Error");
  if (png_sig_cmp(signature.data(), 0, signature.size()) != 0)
    return png::Fail(error_text_, "Not A PNG File");
  if (!ReadHeader())
    return false;
  if (attribute)
    session_->ReadAttribute(*attribute);
  return true;
}

// The position advances even if the read fails; ReadHeader sets it again for the next session. An
// empty buffer succeeds without touching the stream.
bool CCodec_PngDecoder::ReadBytes(std::span<uint8_t> buffer) {
  const int64_t position = stream_position_;
  stream_position_ += static_cast<int64_t>(buffer.size());
  return buffer.empty() || stream_.ReadBlock(buffer.data(), position, buffer.size());
}

void CCodec_PngDecoder::ReadData(png_struct* png, png_byte* buffer, size_t size) {
  if (!static_cast<CCodec_PngDecoder*>(png_get_io_ptr(png))->ReadBytes({buffer, size}))
    png_error(png, "Read Error, Not Enough Buffer");
}

bool CCodec_PngDecoder::ReadHeader() {
  png::Session& session = session_.emplace(png::Session::Direction::Read, error_text_);
  // Initialize has already checked the first 8 bytes, so each session starts after them and libpng
  // is told so below.
  stream_position_ = kSignatureSize;
  pass_count_ = -1;
  rows_were_read_ = false;
  next_row_.reset();
  return session.Run([&] {
    png_set_read_fn(session.Png(), this, ReadData);
    png_set_sig_bytes(session.Png(), kSignatureSize);
    png_read_info(session.Png(), session.Info());
    // 7 for an interlaced file, otherwise 1. libpng needs this call before png_read_update_info,
    // which settles the row layout.
    pass_count_ = png_set_interlace_handling(session.Png());
    if (!applied_)
      return;
    SetLayoutTransforms(*applied_);
    session.SetScreenGamma(applied_->screen_gamma);
    SetBackgroundTransform(applied_->background);
    png_read_update_info(session.Png(), session.Info());
  });
}

bool CCodec_PngDecoder::ApplyTransforms() {
  // libpng takes its transformations only once, so they always go to a new session.
  applied_ = chosen_;
  image_.Reset();
  return ReadHeader();
}

void CCodec_PngDecoder::SetLayoutTransforms(const Choices& choices) {
  png_struct* png = session_->Png();
  const PngTransforms& wanted = choices.transforms;
  // Still the file's own type, because png_read_update_info has not run yet. With gray_to_rgb, a
  // 4-bit gray file without transparency is expanded to 8 bits and then tripled to 3 bytes a
  // pixel.
  const PngColorType type = GetColorType();
  const bool is_gray = type == PngColorType::Gray || type == PngColorType::GrayAlpha;
  const struct {
    bool applies;
    void (*set)(png_struct*);
  } steps[] = {
      {wanted.strip_16_bits, png_set_strip_16},
      {wanted.strip_alpha, png_set_strip_alpha},
      {wanted.expand_gray && type == PngColorType::Gray, png_set_expand_gray_1_2_4_to_8},
      {wanted.gray_to_rgb && GetBitDepth() < 8, png_set_expand},
      {wanted.gray_to_rgb && is_gray, png_set_gray_to_rgb},
      {wanted.expand_palette && type == PngColorType::Palette, png_set_palette_to_rgb},
      {wanted.bgr, png_set_bgr},
      {wanted.alpha_first, png_set_swap_alpha},
      {wanted.little_endian, png_set_swap},
      {wanted.transparency_to_alpha && GetTransparency(), png_set_tRNS_to_alpha},
  };
  for (const auto& step : steps) {
    if (step.applies)
      step.set(png);
  }
  if (const std::optional<Filler>& filler = choices.filler)
    png_set_filler(png, filler->value,
                   filler->position == PngFillerPosition::After ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
}

void CCodec_PngDecoder::SetBackgroundTransform(std::optional<uint32_t> color) {
  png_struct* png = session_->Png();
  png_color_16* file_color = nullptr;
  if (color) {
    // With 0x302010FF, gray is 0xFF, red 0x10, green 0x20 and blue 0x30.
    const auto byte = [&](int index) { return static_cast<png_uint_16>(*color >> 8 * index & 0xFF); };
    const png_color_16 background = {.index = 0, .red = byte(1), .green = byte(2), .blue = byte(3), .gray = byte(0)};
    png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, /*need_expand=*/0, 1.0);
  } else if (png_get_bKGD(png, session_->Info(), &file_color)) {
    // The file's colour is in the file's own gamma and bit depth, hence the different flags.
    png_set_background(png, file_color, PNG_BACKGROUND_GAMMA_FILE, /*need_expand=*/1, 1.0);
  }
}

bool CCodec_PngDecoder::PrepareForRows() {
  if ((rows_were_read_ || session_->HasFailed()) && !ReadHeader())
    return false;
  rows_were_read_ = true;
  return true;
}

std::span<const uint8_t> CCodec_PngDecoder::ReadImage() {
  if (!image_.empty() || !PrepareForRows())
    return image_;
  const size_t row_size = GetRowSize();
  if (!image_.Allocate(CQX_CheckedInt32(row_size) * GetHeight())) {
    png::Fail(error_text_, png::kNoMemory);
    return {};
  }
  const bool read = session_->Run([&] {
    // Every pass runs over the same buffer, as libpng adds the pixels of an interlaced pass to
    // those already there.
    for (int pass = 0; pass < pass_count_; ++pass) {
      for (size_t offset = 0; offset < image_.size(); offset += row_size)
        png_read_row(session_->Png(), &image_[offset], nullptr);
    }
    png_read_end(session_->Png(), nullptr);
  });
  if (!read)
    image_.Reset();
  return image_;
}

const char* CCodec_PngDecoder::CheckRowRequest(int pass, int line, std::span<const uint8_t> destination) const {
  if (destination.empty() || destination.size() < GetRowSize())
    return "Input Buffer Should Not Null";
  if (pass < 0 || pass >= pass_count_)
    return "Error Input Pass Number";
  if (line < 0 || line >= GetHeight())
    return "Error Input Line Number";
  if (next_row_ == int64_t{pass} * GetHeight() + line + 1)
    return "The Same Scanline You Read Last Time";
  return nullptr;
}

bool CCodec_PngDecoder::ReadRow(int pass, int line, std::span<uint8_t> destination) {
  if (const char* refusal = CheckRowRequest(pass, line, destination)) {
    next_row_.reset();
    return png::Fail(error_text_, refusal);
  }
  const int height = GetHeight();
  const int64_t target = int64_t{pass} * height + line;
  // Emptied first, so a failure leaves no position to carry on from. INT64_MAX lies beyond every
  // target and leads to PrepareForRows.
  int64_t row = std::exchange(next_row_, std::nullopt).value_or(INT64_MAX);
  if (row > target) {
    // A stream that has changed meanwhile may now have longer rows.
    if (!PrepareForRows() || destination.size() < GetRowSize())
      return false;
    row = 0;
  }
  const bool read = session_->Run([&] {
    // From the start of a 10-row image, a target of 13 reads rows 0 to 13; 3 and 13 go to the
    // destination, the others are decoded and dropped.
    for (; row <= target; ++row)
      png_read_row(session_->Png(), row % height == line ? destination.data() : nullptr, nullptr);
  });
  if (read)
    next_row_ = row;
  return read;
}

int CCodec_PngDecoder::GetPassCount() {
  if (pass_count_ < 0)
    png::Fail(error_text_, "Get Pass Number Fail");
  return pass_count_;
}

std::optional<PngTransparency> CCodec_PngDecoder::GetTransparency() const {
  png_byte* alpha = nullptr;
  int count = 0;
  png_color_16* color = nullptr;
  if (!png_get_tRNS(session_->Png(), session_->Info(), &alpha, &count, &color))
    return std::nullopt;
  // Without a palette, alpha is null and count is not the length of anything.
  return PngTransparency{
      {alpha, alpha ? static_cast<size_t>(count) : 0}, color->red, color->green, color->blue, color->gray};
}
