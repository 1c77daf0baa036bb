/*
 * Decodes a PNG through a receiver that gathers the whole image before any of it is written, and
 * encodes a bitmap in memory. DecodePng reads the transparency first, because ImageReceiver needs
 * it when OnHeader picks the channels. Feeding the file then fills the rows, and only a complete
 * image goes on to the PamWriter.
 */
#include <vector>

#include "codec/png/png_module.h"
#include "tests/probe/image_formats.h"

namespace probe {
namespace {

// Takes the file's own channels, with alpha also for a transparent colour. A receiver is the one way to get them that
// does not lay alpha over the file's background.
class ImageReceiver : public PngReceiver {
 public:
  explicit ImageReceiver(bool has_transparency) : has_alpha_(has_transparency) {}

  bool OnHeader(PngHeader& header) override {
    using enum PngColorType;
    const bool is_gray = header.color_type == Gray || header.color_type == GrayAlpha;
    has_alpha_ |= header.color_type == GrayAlpha || header.color_type == RgbAlpha;
    // Written back through the reference, so the caller sees the layout that the rows are to have.
    // A palette image counts as colour.
    header.color_type = is_gray ? (has_alpha_ ? GrayAlpha : Gray) : (has_alpha_ ? RgbAlpha : Rgb);
    header_ = header;
    palette_.assign(header.palette.begin(), header.palette.end());
    // A one-bit index is 0 or 1, so two entries let ExpandIndexes look up either without a bounds
    // check, however short the file's palette is.
    palette_.resize(2);
    channels_ = (is_gray ? 1 : 3) + has_alpha_;
    return pixels_.Allocate(CQX_CheckedInt32(header.width) * channels_ * header.height);
  }

  bool GetRowBuffer(uint32_t row, int, std::span<uint8_t>& buffer) override {
    // The pass is ignored: all passes of an interlaced image share one row buffer, so later ones
    // add to what earlier ones left.
    buffer = Row(row);
    return true;
  }

  void OnRowDone(uint32_t row, int pass) override {
    // Assigned anew at each row, so it ends true only if the last row reported was the bottom one
    // of the final pass.
    is_complete_ = row + 1 == header_.height && pass + 1 == header_.pass_count;
  }

  bool Write(PamWriter& out, std::span<const uint8_t> palette_alpha) {
    if (!is_complete_)
      return false;
    out.Start(static_cast<int>(header_.width), static_cast<int>(header_.height), channels_);
    for (uint32_t y = 0; y < header_.height; ++y) {
      const std::span<uint8_t> row = Row(y);
      if (header_.bit_depth == 1)
        ExpandIndexes(row, palette_alpha);
      // Eight-bit colour rows arrive with blue first. One-bit rows are left out, as ExpandIndexes
      // has already put red first.
      for (size_t i = 0; header_.bit_depth == 8 && channels_ >= 3 && i < row.size(); i += channels_)
        std::swap(row[i], row[i + 2]);
      out.Write(row);
    }
    return true;
  }

 private:
  std::span<uint8_t> Row(uint32_t y) {
    const size_t size = size_t{header_.width} * channels_;
    return pixels_.Span().subspan(y * size, size);
  }

  void ExpandIndexes(std::span<uint8_t> row, std::span<const uint8_t> alpha) const {
    // Expands in place, from right to left, because the packed bits lie at the start of the same
    // row. With three channels pixel 9 goes to bytes 27 to 29, while the bits still to be read are
    // in bytes 0 and 1; going forward would overwrite them.
    for (size_t x = header_.width; x-- > 0;) {
      const size_t index = GetRowBit(row.data(), x);
      const PngPaletteEntry color = palette_[index];
      // An index beyond the alpha list is opaque. With three channels the copy below stops before
      // the alpha.
      const uint8_t pixel[] = {color.red, color.green, color.blue, index < alpha.size() ? alpha[index] : uint8_t{255}};
      std::copy_n(pixel, channels_, &row[x * channels_]);
    }
  }

  bool has_alpha_;
  PngHeader header_;
  std::vector<PngPaletteEntry> palette_;
  int channels_ = 0;
  HeapBytes pixels_;
  bool is_complete_ = false;
};

}  // namespace

bool DecodePng(CCodec_ModuleRegistry& codecs, std::span<const uint8_t> file, PamWriter& out) {
  ICodec_PngModule& png = *codecs.GetPngModule();
  const auto header = png.CreateDecoderFromMemory(file);
  if (!header)
    return false;
  const std::optional<PngTransparency> transparency = header->GetTransparency();
  ImageReceiver receiver(transparency.has_value());
  const auto context = png.Start(receiver);
  // Set before any input, so that the samples are not adjusted for the file's gamma.
  png.SetApplyGamma(*context, false);
  return png.Input(*context, file) && receiver.Write(out, transparency.value_or(PngTransparency()).palette_alpha);
}

std::optional<HeapBytes> EncodePng(CCodec_ModuleRegistry& codecs, CQX_DIBitmap& bitmap) {
  return codecs.GetPngModule()->EncodeToMemory(bitmap);
}

}  // namespace probe
