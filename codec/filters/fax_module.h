#pragma once

#include <memory>
#include <optional>
#include <span>

#include "codec/filters/fax_encoder.h"
#include "codec/filters/fax_row_decoder.h"
#include "codec/scanline_decoder.h"

// CCITTFaxDecode (ITU-T T.4 and T.6) in both directions. Uncompressed mode is not supported.
class ICodec_FaxModule : public CQX_Object {
 public:
  virtual ~ICodec_FaxModule() = default;

  // `width` and `height` stand in for Columns and Rows of 0. `bits_per_component` is reported back and sets the pitch;
  // the rows hold one bit per pixel all the same. Damaged rows are delivered as far as they go.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source, int width, int height,
                                                                const FaxParams& params, int bits_per_component) = 0;
  // See EncodeFax.
  virtual std::optional<HeapBytes> Encode(std::span<const uint8_t> rows, int width, int height, size_t pitch,
                                          const FaxEncodeOptions& options) = 0;
};

class CCodec_FaxModule final : public ICodec_FaxModule {
 public:
  std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source, int width, int height,
                                                        const FaxParams& params, int bits_per_component) override;
  std::optional<HeapBytes> Encode(std::span<const uint8_t> rows, int width, int height, size_t pitch,
                                  const FaxEncodeOptions& options) override {
    return EncodeFax(rows, width, height, pitch, options);
  }
};
