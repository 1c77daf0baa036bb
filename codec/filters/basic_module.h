#pragma once

#include <memory>
#include <optional>
#include <span>

#include "codec/scanline_decoder.h"

class IQX_FileRead;

// RunLengthDecode in both directions (ISO 32000-1, 7.4.5), and the ASCII85 encoder that breaks lines.
class ICodec_BasicModule : public CQX_Object {
 public:
  virtual ~ICodec_BasicModule() = default;

  virtual std::optional<HeapBytes> RunLengthEncode(std::span<const uint8_t> source) = 0;
  virtual std::optional<HeapBytes> A85Encode(std::span<const uint8_t> source) = 0;
  // Reads the file block by block with positioned reads, so it must outlive the decoder. Rows past the data are zero.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateRunLengthDecoder(IQX_FileRead& file,
                                                                         const ScanlineFormat& format) = 0;
  // Null when the runs add up to less than the image.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateRunLengthDecoderFromMemory(std::span<const uint8_t> source,
                                                                                   const ScanlineFormat& format) = 0;
};

class CCodec_BasicModule final : public ICodec_BasicModule {
 public:
  std::optional<HeapBytes> RunLengthEncode(std::span<const uint8_t> source) override;
  std::optional<HeapBytes> A85Encode(std::span<const uint8_t> source) override;
  std::unique_ptr<ICodec_ScanlineDecoder> CreateRunLengthDecoder(IQX_FileRead& file,
                                                                 const ScanlineFormat& format) override;
  std::unique_ptr<ICodec_ScanlineDecoder> CreateRunLengthDecoderFromMemory(std::span<const uint8_t> source,
                                                                           const ScanlineFormat& format) override;
};
