#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"
#include "document/objects/dictionary.h"

class ICodec_ScanlineDecoder;

// Stream filters (ISO 32000-1, 7.4) applied to whole buffers. Null parameters stand for the defaults.

// The most that one filter may produce unless the caller says otherwise; a negative limit means none.
inline constexpr int64_t kDefaultDecodeLimit = int64_t{1} << 30;

struct DecodedBlock {
  HeapBytes data;
  // How much of the source belonged to the encoded data.
  size_t consumed = 0;
};

struct DecodedStream {
  // Absent when no filter ran, so that the source itself is the result.
  std::optional<HeapBytes> data;
  // The full name of the filter at which decoding stopped, and its parameters; empty and null when all have run.
  CQX_ByteString image_filter;
  VUZE_Dictionary* image_params = nullptr;
};

// Runs the dictionary's filters up to the first image filter or unknown filter. With `image`, a last Flate, ASCIIHex
// or RunLength filter is left to the caller's row decoder too. `estimated_size` is a hint, 0 for none.
[[nodiscard]] std::optional<DecodedStream> PDF_DecodeAllFilters(std::span<const uint8_t> source,
                                                                const VUZE_Dictionary* dictionary,
                                                                uint32_t estimated_size = 0, bool image = false,
                                                                int64_t size_limit = kDefaultDecodeLimit);

[[nodiscard]] std::optional<DecodedBlock> PDF_FlateOrLZWDecode(bool lzw, std::span<const uint8_t> source,
                                                               const VUZE_Dictionary* params,
                                                               uint32_t estimated_size = 0,
                                                               int64_t size_limit = kDefaultDecodeLimit);
[[nodiscard]] std::optional<DecodedBlock> PDF_A85Decode(std::span<const uint8_t> source);
[[nodiscard]] std::optional<DecodedBlock> PDF_HexDecode(std::span<const uint8_t> source);
// Refuses an output of 20 MiB or more.
[[nodiscard]] std::optional<DecodedBlock> PDF_RunLengthDecode(std::span<const uint8_t> source);

// Whether the size of a row can be computed.
[[nodiscard]] bool PDF_CheckPredictorParams(int colors, int bits_per_component, int columns);

// Row decoders over a source that must outlive them; null for unusable parameters.
std::unique_ptr<ICodec_ScanlineDecoder> PDF_CreateFlateDecoder(std::span<const uint8_t> source, int width, int height,
                                                               int components, int bits_per_component,
                                                               const VUZE_Dictionary* params);
std::unique_ptr<ICodec_ScanlineDecoder> PDF_CreateFaxDecoder(std::span<const uint8_t> source, int width, int height,
                                                             int bits_per_component, const VUZE_Dictionary* params);

[[nodiscard]] std::optional<HeapBytes> PDF_FlateEncode(std::span<const uint8_t> source);
[[nodiscard]] std::optional<HeapBytes> PDF_FlateEncodeWithPredictor(std::span<const uint8_t> source, int predictor,
                                                                    int colors, int bits_per_component, int columns);
