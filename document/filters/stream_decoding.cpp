/*
 * Decodes whole PDF stream buffers in memory and hands out row decoders and Flate encoders.
 * PDF_DecodeAllFilters walks the dictionary's filter list and gives each filter's output to the
 * next as its source, until the list ends or a filter is one the caller must handle. The single
 * decoders share one shape: set up a codec, run it over the source, and turn its answer into a
 * DecodedBlock through ToBlock. Row decoders and encoders go through the module manager's shared
 * codecs instead, and answer null or nullopt when those are not installed.
 */
#include "document/filters/stream_decoding.h"

#include <utility>

#include "codec/filters/ascii85_decoder.h"
#include "codec/filters/ascii_hex_decoder.h"
#include "codec/filters/fax_module.h"
#include "codec/filters/flate_module.h"
#include "codec/filters/run_length_decoder.h"
#include "document/filters/filter_list.h"
#include "document/module_manager.h"

namespace {

// One byte under 20 MiB, 20971519, so that the test with > refuses an output of exactly 20 MiB.
constexpr uint64_t kMaxRunLengthOutput = (20 << 20) - 1;
constexpr int64_t kMostCodingGrowth = 3;
// The ceiling for a limit that grows by kMostCodingGrowth. The loop compares with a third of it
// before it multiplies, so the product cannot overflow.
constexpr int64_t kMostLimit = INT64_MAX / 2;

std::optional<DecodedBlock> ToBlock(std::optional<DecodedData> decoded) {
  if (!decoded)
    return std::nullopt;
  return DecodedBlock{std::move(decoded->bytes), decoded->consumed};
}

// Null before the manager exists, after it is destroyed, and while it has no codec registry.
// PDF_FlateOrLZWDecode does not depend on this, since it builds a module of its own.
ICodec_FlateModule* FlateModule() {
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  return manager ? manager->GetFlateModule() : nullptr;
}

// Flate, ASCIIHex and RunLength are left only when the caller wants rows. Ascii85 and LZW have no
// such case and are decoded here even for an image.
bool IsLeftToCaller(FilterKind kind, bool wants_rows) {
  if (kind == FilterKind::Flate || kind == FilterKind::AsciiHex || kind == FilterKind::RunLength)
    return wants_rows;
  return kind == FilterKind::Fax || kind == FilterKind::Jpeg || kind == FilterKind::Other;
}

// Only Flate and LZW are told the size limit, so the caller must measure what the others give. The
// default case relies on the caller having dealt with Crypt and the kinds that IsLeftToCaller
// names; a new kind that slips through would be decoded as Flate.
std::optional<DecodedBlock> Decode(const FilterEntry& filter, std::span<const uint8_t> source, uint32_t estimated_size,
                                   int64_t size_limit) {
  switch (filter.kind) {
    case FilterKind::Ascii85:
      return PDF_A85Decode(source);
    case FilterKind::AsciiHex:
      return PDF_HexDecode(source);
    case FilterKind::RunLength:
      return PDF_RunLengthDecode(source);
    default:
      return PDF_FlateOrLZWDecode(filter.kind == FilterKind::Lzw, source, filter.params, estimated_size, size_limit);
  }
}

}  // namespace

std::optional<DecodedStream> PDF_DecodeAllFilters(std::span<const uint8_t> source, const VUZE_Dictionary* dictionary,
                                                  uint32_t estimated_size, bool image, int64_t size_limit) {
  // Without a dictionary the list is empty, the loop does not run and the result's data stays
  // absent. An unreadable list fails the whole call.
  const std::optional<FilterList> filters = dictionary ? PDF_GetFilterList(*dictionary) : FilterList();
  if (!filters)
    return std::nullopt;
  DecodedStream result;
  for (const FilterEntry& filter : *filters) {
    // Compares addresses, so the loop variable must stay a reference: a copy would never be the
    // last.
    const bool is_last = &filter == &filters->back();
    // Decryption comes before all decoding.
    if (filter.kind == FilterKind::Crypt)
      continue;
    if (IsLeftToCaller(filter.kind, image && is_last)) {
      result.image_filter = filter.name;
      result.image_params = filter.params;
      break;
    }
    // The limit is on what the last filter gives. What a filter before it gives is coded data for those after it,
    // which may take more bytes than it codes: up to three times as many, but for white space in ASCII data.
    int64_t limit = size_limit;
    // With a size limit of 100 and three filters, the first may give 900 bytes, the second 300 and
    // the last 100. A negative limit skips the loop and stays negative, which means no limit.
    for (const FilterEntry* later = &filter + 1; limit >= 0 && later != filters->data() + filters->size(); ++later)
      limit = limit > kMostLimit / kMostCodingGrowth ? kMostLimit : limit * kMostCodingGrowth;
    // The estimate speaks of the final output, so filters before the last get 0, no hint.
    std::optional<DecodedBlock> block = Decode(filter, source, is_last ? estimated_size : 0, limit);
    if (!block || (limit >= 0 && std::ssize(block->data) > limit))
      return std::nullopt;
    // From the second filter on, source points into the buffer replaced here. The move must
    // therefore come after Decode, and source must be pointed at the new buffer before the next
    // round.
    result.data = std::move(block->data);
    source = result.data->Span();
  }
  return result;
}

std::optional<DecodedBlock> PDF_FlateOrLZWDecode(bool lzw, std::span<const uint8_t> source,
                                                 const VUZE_Dictionary* params, uint32_t estimated_size,
                                                 int64_t size_limit) {
  const std::optional<PredictorParams> predictor = PDF_ReadPredictorParams(params);
  if (!predictor)
    return std::nullopt;
  // The limit is a setting of the module, so the shared one would pass it on to other callers and threads.
  CCodec_FlateModule module;
  module.SetOutputLimit(size_limit);
  return ToBlock(module.DecodeFlateOrLzw(lzw, source, PDF_ReadEarlyChange(params), *predictor, estimated_size));
}

// A stray byte ends the data here, whereas PDF_HexDecode skips it and goes on.
std::optional<DecodedBlock> PDF_A85Decode(std::span<const uint8_t> source) {
  Ascii85Decoder decoder(Ascii85Decoder::OnStrayByte::End);
  return ToBlock(DecodeAll(decoder, source, /*estimated_size=*/0));
}

std::optional<DecodedBlock> PDF_HexDecode(std::span<const uint8_t> source) {
  AsciiHexDecoder decoder(AsciiHexDecoder::OnStrayByte::Skip);
  return ToBlock(DecodeAll(decoder, source, /*estimated_size=*/0));
}

std::optional<DecodedBlock> PDF_RunLengthDecode(std::span<const uint8_t> source) {
  // The size is worked out from the source before anything is decoded, so an output that is too
  // large costs no memory.
  const uint64_t size = RunLengthDecoder::AnnouncedSize(source);
  if (size > kMaxRunLengthOutput)
    return std::nullopt;
  RunLengthDecoder decoder;
  std::optional<DecodedBlock> block = ToBlock(DecodeAll(decoder, source, size));
  // What the last run lacks is zeros.
  if (block && !block->data.Resize(size))
    return std::nullopt;
  return block;
}

// The 7 is for rounding bits up to whole bytes. With 4 colors of 8 bits, 100000000 columns need
// 3200000000 bits, more than an int32 holds, so the answer is false. Zeros pass.
bool PDF_CheckPredictorParams(int colors, int bits_per_component, int columns) {
  return colors >= 0 && bits_per_component >= 0 && columns >= 0 &&
         (CQX_CheckedInt32(colors) * columns * bits_per_component + 7).IsValid();
}

std::unique_ptr<ICodec_ScanlineDecoder> PDF_CreateFlateDecoder(std::span<const uint8_t> source, int width, int height,
                                                               int components, int bits_per_component,
                                                               const VUZE_Dictionary* params) {
  const std::optional<PredictorParams> predictor = PDF_ReadPredictorParams(params);
  if (!predictor || !FlateModule())
    return nullptr;
  return FlateModule()->CreateDecoder(source, {width, height, components, bits_per_component}, *predictor);
}

// Zero rows are accepted, but zero columns are not. The size from the parameters and the caller's
// width and height are passed on separately.
std::unique_ptr<ICodec_ScanlineDecoder> PDF_CreateFaxDecoder(std::span<const uint8_t> source, int width, int height,
                                                             int bits_per_component, const VUZE_Dictionary* params) {
  const FaxParams fax = PDF_ReadFaxParams(params);
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  if (fax.columns < 1 || fax.rows < 0 || !manager || !manager->GetFaxModule())
    return nullptr;
  return manager->GetFaxModule()->CreateDecoder(source, width, height, fax, bits_per_component);
}

std::optional<HeapBytes> PDF_FlateEncode(std::span<const uint8_t> source) {
  return FlateModule() ? FlateModule()->Encode(source) : std::nullopt;
}

std::optional<HeapBytes> PDF_FlateEncodeWithPredictor(std::span<const uint8_t> source, int predictor, int colors,
                                                      int bits_per_component, int columns) {
  if (!FlateModule())
    return std::nullopt;
  return FlateModule()->EncodeWithPredictor(source, {predictor, colors, bits_per_component, columns});
}
