#pragma once

#include <memory>
#include <optional>
#include <span>

#include "codec/filters/piecewise_decoding.h"
#include "codec/filters/predictor.h"
#include "codec/scanline_decoder.h"

// FlateDecode and LZWDecode with their predictors (ISO 32000-1, 7.4.4). For deflating piece by piece, see
// zlib_stream.h.
class ICodec_FlateModule : public CQX_Object {
 public:
  static constexpr int64_t kNoLimit = -1;

  virtual ~ICodec_FlateModule() = default;

  // The most that DecodeFlateOrLzw may produce, until it is set again.
  virtual void SetOutputLimit(int64_t limit) = 0;
  virtual int64_t GetOutputLimit() const = 0;

  // Rows are `pitch` bytes of the data each (0: the format's row size), and zero past its end. Predictor parameters
  // with a zero among them are taken from the format.
  virtual std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source,
                                                                const ScanlineFormat& format,
                                                                const PredictorParams& predictor, size_t pitch = 0) = 0;
  // Damaged data yields what was decoded, except that LZW data fails when it is empty or opens with a table code.
  // An estimated size of 0 means unknown.
  virtual std::optional<DecodedData> DecodeFlateOrLzw(bool lzw, std::span<const uint8_t> source, bool early_change,
                                                      const PredictorParams& predictor, size_t estimated_size) = 0;

  virtual std::optional<HeapBytes> Encode(std::span<const uint8_t> source) = 0;
  virtual std::optional<HeapBytes> EncodeWithPredictor(std::span<const uint8_t> source,
                                                       const PredictorParams& predictor) = 0;
};

class CCodec_FlateModule final : public ICodec_FlateModule {
 public:
  void SetOutputLimit(int64_t limit) override { output_limit_ = limit; }
  int64_t GetOutputLimit() const override { return output_limit_; }
  std::unique_ptr<ICodec_ScanlineDecoder> CreateDecoder(std::span<const uint8_t> source, const ScanlineFormat& format,
                                                        const PredictorParams& predictor, size_t pitch = 0) override;
  std::optional<DecodedData> DecodeFlateOrLzw(bool lzw, std::span<const uint8_t> source, bool early_change,
                                              const PredictorParams& predictor, size_t estimated_size) override;
  std::optional<HeapBytes> Encode(std::span<const uint8_t> source) override;
  std::optional<HeapBytes> EncodeWithPredictor(std::span<const uint8_t> source,
                                               const PredictorParams& predictor) override;

 private:
  int64_t output_limit_ = kNoLimit;
};
