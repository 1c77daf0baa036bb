#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "codec/jpx/jpx_module.h"
#include "content/page/image/sample_layout.h"

// The decoder of a JPXDecode image (ISO 32000-1, 7.4.9), used either row by row or for the whole image.
class JpxSamples {
 public:
  // Sets the layout to what the data holds. The data must outlive the result, which is null for unusable data.
  static std::unique_ptr<JpxSamples> Open(std::span<const uint8_t> data, const VUZE_Dictionary& dict,
                                          SampleLayout& layout);

  explicit JpxSamples(ICodec_JpxModule& module) : module_(module) {}

  // It must not outlive this.
  std::unique_ptr<ICodec_ScanlineDecoder> CreateRowDecoder();
  [[nodiscard]] bool StartJpxBitmap(std::span<uint8_t> rows, size_t pitch);
  LoadStep ContinueJpx(IQX_Pause* pause);

  // What the row decoder holds at most besides its row; 0 once the whole image is decoded.
  uint64_t HeldBytes() const;

  // A decoded row as the layout describes it: red first, and values in the low bits. Valid until the next call.
  const uint8_t* Normalize(std::span<const uint8_t> row);

 private:
  std::optional<JpxImageInfo> CreateDecoder(std::span<const uint8_t> data, JpxDecodeFlags flags);
  std::optional<JpxImageInfo> OpenWithGivenSpace(std::span<const uint8_t> data, SampleLayout& layout);
  std::optional<JpxImageInfo> OpenWithOwnSpace(std::span<const uint8_t> data, bool wants_alpha, SampleLayout& layout);

  ICodec_JpxModule& module_;
  ICodec_JpxModule::DecoderPtr decoder_;
  HeapBytes row_;
  size_t pixel_size_ = 0;
  int shift_ = 0;
  bool blue_first_ = false;
};
