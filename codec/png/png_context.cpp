/*
 * Decodes a PNG progressively, with libpng calling back as data arrives. Input feeds the bytes,
 * OnHeader agrees the output format with the receiver and sets up libpng's conversions, and OnRow
 * merges rows into buffers that the receiver supplies. A refusal by the receiver is raised as a
 * libpng error, which ends the Run call in Input.
 */
#include "codec/png/png_context.h"

namespace {

constexpr double kRedWeight = 0.299;
// Blue gets the remainder, 0.114.
constexpr double kGreenWeight = 0.587;
constexpr png_uint_32 kOpaque = 0xFF;

}  // namespace

PngContext::PngContext(PngErrorText& error_text, PngReceiver& receiver)
    : session_(png::Session::Direction::Read, error_text), receiver_(receiver) {
  // libpng keeps this address for its callbacks, so the context must not move while data is fed.
  png_set_progressive_read_fn(
      session_.Png(), this, [](png_struct* png, png_info*) { Of(png).OnHeader(); },
      [](png_struct* png, png_byte* pixels, png_uint_32 row, int pass) { Of(png).OnRow(pixels, row, pass); }, nullptr);
}

bool PngContext::Input(std::span<const uint8_t> data, CQX_DIBAttribute* attribute) {
  // libpng only reads the data.
  png_byte* bytes = const_cast<png_byte*>(data.data());
  if (session_.Run([&] { png_process_data(session_.Png(), session_.Info(), bytes, data.size()); }))
    return true;
  // The attribute is filled only when the receiver refused the header, not when the data is
  // damaged.
  if (header_refused_ && attribute)
    session_.ReadAttribute(*attribute);
  return false;
}

void PngContext::OnHeader() {
  png_struct* png = session_.Png();
  png_info* info = session_.Info();
  const int depth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  PngHeader header = {.width = png_get_image_width(png, info),
                      .height = png_get_image_height(png, info),
                      .bit_depth = 8,
                      .pass_count = png_set_interlace_handling(png),
                      .color_type = static_cast<PngColorType>(type)};
  if (depth > 8) {
    png_set_strip_16(png);
  } else if (depth > 1) {
    png_set_expand(png);
  } else if (type == PNG_COLOR_TYPE_PALETTE) {
    // Indexes of 1 bit are delivered as they are, with the palette; deeper palettes are expanded
    // to colours.
    header.bit_depth = 1;
    header.palette = session_.Palette();
  } else {
    png_set_expand_gray_1_2_4_to_8(png);
  }
  header_refused_ = !receiver_.OnHeader(header);
  if (header_refused_)
    png_error(png, "Read Header Callback Error");
  // The gamma and colour type are read from the header after the receiver has had it, so the order
  // of these calls matters.
  if (apply_gamma_)
    session_.SetScreenGamma(header.gamma);
  ConvertColorType(type, static_cast<int>(header.color_type), png_get_valid(png, info, PNG_INFO_tRNS) != 0);
  // Has to follow all the conversions above: it makes the row size that OnRow checks count them.
  png_read_update_info(png, info);
}

void PngContext::ConvertColorType(int from, int to, bool has_transparency) {
  png_struct* png = session_.Png();
  const bool from_color = from & PNG_COLOR_MASK_COLOR;
  if (!(to & PNG_COLOR_MASK_COLOR)) {
    if (from_color)
      png_set_rgb_to_gray(png, PNG_ERROR_ACTION_NONE, kRedWeight, kGreenWeight);
  } else if (to != PNG_COLOR_TYPE_PALETTE) {
    if (!from_color)
      png_set_gray_to_rgb(png);
    // Colour leaves as blue, green, red. Gray 100 sent to colour with alpha, without transparency,
    // becomes 100, 100, 100, 255.
    png_set_bgr(png);
  }
  if (!(to & PNG_COLOR_MASK_ALPHA))
    png_set_strip_alpha(png);
  // Expanding samples of 2 to 8 bits takes a transparent colour along, but neither 16 bits nor 1 bit of gray do. A
  // palette of 1 bit stays indexes.
  else if (has_transparency && from != PNG_COLOR_TYPE_PALETTE)
    png_set_tRNS_to_alpha(png);
  else if (!(from & PNG_COLOR_MASK_ALPHA))
    png_set_filler(png, kOpaque, PNG_FILLER_AFTER);
}

void PngContext::OnRow(const png_byte* pixels, uint32_t row, int pass) {
  png_struct* png = session_.Png();
  std::span<uint8_t> buffer;
  if (!receiver_.GetRowBuffer(row, pass, buffer) ||
      (!buffer.empty() && buffer.size() < png_get_rowbytes(png, session_.Info())))
    png_error(png, "Ask Scanline buffer Callback Error");
  // In an interlaced image this adds a pass's pixels to those of earlier passes, so the receiver
  // must give the same row contents back each time. An empty buffer skips the row, yet OnRowDone
  // still follows.
  if (!buffer.empty())
    png_progressive_combine_row(png, buffer.data(), pixels);
  receiver_.OnRowDone(row, pass);
}
