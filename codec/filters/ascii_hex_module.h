#pragma once

#include <memory>
#include <optional>
#include <span>

#include "codec/scanline_decoder.h"

// ASCIIHexDecode for images (ISO 32000-1, 7.4.2).
class ICodec_ASCIIHexModule : public CQX_Object {
 public:
  virtual ~ICodec_ASCIIHexModule() = default;

  // Stray characters are skipped; a row that the data cuts short is filled with 0xFF. Null for an empty source.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source,
                                                                const ScanlineFormat& format,
                                                                bool color_transformed) = 0;
  // Of each row only the whole units are encoded.
  virtual std::optional<HeapBytes> Encode(std::span<const uint8_t> source, size_t unit, size_t rows,
                                          size_t row_stride) = 0;
};

class CCodec_ASCIIHexModule final : public ICodec_ASCIIHexModule {
 public:
  std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source, const ScanlineFormat& format,
                                                        bool color_transformed) override;
  std::optional<HeapBytes> Encode(std::span<const uint8_t> source, size_t unit, size_t rows,
                                  size_t row_stride) override;
};
