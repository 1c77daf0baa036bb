/*
 * Decodes hex text row by row for images and encodes rows back to hex. The scanline decoder
 * restarts by pointing unread_ at the whole source again with a new AsciiHexDecoder, and each line
 * then takes up where the last one stopped. Encoding is a single pass into a buffer of exactly
 * known size.
 */
#include "codec/filters/ascii_hex_module.h"

#include <algorithm>

#include "codec/filters/ascii_hex_decoder.h"
#include "core/text/ascii.h"

namespace {

class CCodec_ASCIIHexDecoder final : public CCodec_ScanlineDecoder {
 public:
  CCodec_ASCIIHexDecoder(std::span<const uint8_t> source, const ScanlineFormat& format, bool color_transformed)
      : CCodec_ScanlineDecoder(format), source_(source) {
    color_transformed_ = color_transformed;
  }

  [[nodiscard]] bool Initialize() {
    // An overflowing pitch becomes 0 and is refused together with a real 0.
    pitch_ = format_.AlignedPitch().ValueOr(0);
    return pitch_ > 0 && row_.Allocate(pitch_);
  }

  uint32_t GetConsumedBytes() const override { return 0; }

 private:
  bool Rewind() override {
    unread_ = source_;
    decoder_.emplace(AsciiHexDecoder::OnStrayByte::Skip);
    return true;
  }

  std::span<const uint8_t> ReadNextLine() override {
    // Only the packed row comes from the data; the alignment bytes after it are filled below. A
    // digit left without its partner stays in decoder_ for the next line.
    const size_t produced = DecodeNext(*decoder_, unread_, row_.Span().first(format_.RowSize().Value()));
    if (produced == 0)
      return {};
    std::fill(row_.begin() + produced, row_.end(), uint8_t{0xFF});
    return row_;
  }

  const std::span<const uint8_t> source_;
  std::span<const uint8_t> unread_;
  std::optional<AsciiHexDecoder> decoder_;
  HeapBytes row_;
};

}  // namespace

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_ASCIIHexModule::CreateDecoder(std::span<const uint8_t> source,
                                                                             const ScanlineFormat& format,
                                                                             bool color_transformed) {
  return source.empty() ? nullptr : CreateInitialized<CCodec_ASCIIHexDecoder>(source, format, color_transformed);
}

std::optional<HeapBytes> CCodec_ASCIIHexModule::Encode(std::span<const uint8_t> source, size_t unit, size_t rows,
                                                       size_t row_stride) {
  // Dividing instead of multiplying keeps huge row counts from overflowing. The zero checks must
  // come first, as both row_stride and unit are divisors.
  if (unit == 0 || rows == 0 || row_stride == 0 || source.size() / row_stride < rows)
    return std::nullopt;
  // A stride of 10 with units of 4 encodes 8 bytes per row and drops 2.
  const size_t row_size = row_stride - row_stride % unit;
  HeapBytes text;
  // Two digits per byte and the end marker fill the buffer exactly, so nothing is truncated later.
  if (!text.AllocateUninitialized(CQX_CheckedUInt32(row_size) * rows * 2 + 1))
    return std::nullopt;
  uint8_t* out = text.data();
  for (size_t row = 0; row < rows; ++row) {
    for (const uint8_t byte : source.subspan(row * row_stride, row_size)) {
      *out++ = UpperHexDigit(byte >> 4);
      *out++ = UpperHexDigit(byte);
    }
  }
  *out = '>';
  return text;
}
