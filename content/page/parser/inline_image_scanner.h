#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "document/filters/stream_decoding.h"

class ICodec_ScanlineDecoder;

// Finding the parts of an inline image (ISO 32000-1, 8.9.7), which states the length of neither. Each search is given
// the bytes that have arrived so far, and finds nothing that further bytes could change.

// A stretch of the searched bytes, and the place after the keyword that ends it.
struct InlinePart {
  CQX_ByteStringView bytes;
  size_t end = 0;
};

// From after BI: the dictionary's text, which ends at ID. `has_data` is false when EI comes first.
struct InlineHeader : InlinePart {
  bool has_data = false;
};
std::optional<InlineHeader> FindInlineHeader(CQX_ByteStringView content);

// With keys and names in full, read as viewers read them: a key given twice has its last value. Null for malformed
// text.
std::unique_ptr<VUZE_Dictionary> ParseInlineDictionary(CQX_ByteStringView text);

// From after ID: the encoded data, which ends at EI. `components` are those of the image's colour space.
// Adds to `work` the bytes that it decoded or searched beyond the data itself.
std::optional<InlinePart> FindInlineData(CQX_ByteStringView content, bool at_end, const VUZE_Dictionary& dict,
                                         size_t components, size_t& work);

// Runs one filter, given by its full name or its abbreviation. Nothing for an unknown filter and for damaged data.
std::optional<DecodedBlock> PDF_DecodeInlineImageData(std::span<const uint8_t> source, int width, int height,
                                                      CQX_ByteStringView filter, const VUZE_Dictionary* params);
// Rows that the decoder does not deliver stay zero.
std::optional<DecodedBlock> PDF_DecodeAllScanlines(std::unique_ptr<ICodec_ScanlineDecoder> decoder);
