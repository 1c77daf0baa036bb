#pragma once

#include <optional>
#include <span>

#include "codec/jpeg/decompressor.h"
#include "codec/scanline_decoder.h"

// The built-in JPEG row decoder. It mends a missing end marker and a frame height left open by the writer.
class CCodec_JpegDecoder final : public CCodec_ScanlineDecoder {
 public:
  CCodec_JpegDecoder(std::span<const uint8_t> source, const ScanlineFormat& expected, bool color_transform);
  [[nodiscard]] bool Initialize();

  uint32_t GetConsumedBytes() const override;
  bool RequestGrayOutput() override;

 private:
  bool Rewind() override;
  std::span<const uint8_t> ReadNextLine() override;
  void SetOutputSizeImpl(uint32_t width, uint32_t height) override;

  [[nodiscard]] bool ReadHeader();
  [[nodiscard]] bool PatchOpenHeight();
  void UpdatePitch();

  const size_t source_size_;
  // From the start-of-image marker on, in the caller's data or in patched_.
  std::span<const uint8_t> data_;
  HeapBytes patched_;
  const bool color_transform_;
  std::optional<jpeg::Decompressor> decompressor_;
  bool started_ = false;
  bool gray_output_ = false;
  HeapBytes row_;
};
