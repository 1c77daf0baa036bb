/*
 * Reads the header fields that region segments share, and finds where a generic region of unknown
 * length ends. The readers take fields strictly in stream order and report no overrun themselves,
 * so a caller tests Ok once after the last one, as MeasureGenericRegion does.
 */
#include "codec/jbig2/stream/segment_fields.h"

#include <algorithm>
#include <array>

#include "codec/jbig2/format.h"

namespace jbig2 {
namespace {

void ReadOffsets(CJBig2_BitStream& stream, std::span<PixelOffset> offsets) {
  // Each offset is two signed bytes, so 0xFF is read as -1.
  for (PixelOffset& offset : offsets)
    offset = {static_cast<int8_t>(stream.ReadByte()), static_cast<int8_t>(stream.ReadByte())};
}

}  // namespace

CJBig2_RegionInfo ParseRegionInfo(CJBig2_BitStream& stream) {
  // The braces fix the order of the reads: width, height, x, y, then the operator in the low three
  // bits.
  return {stream.ReadInteger(), stream.ReadInteger(), stream.ReadSignedInteger(), stream.ReadSignedInteger(),
          ToComposeOp(Field(stream.ReadByte(), 0, 3))};
}

void ReadAdaptivePixels(CJBig2_BitStream& stream, GenericCoding& coding) {
  ReadOffsets(stream, std::span(coding.adaptive).first(coding.Template().adaptive_count));
}

void ReadAdaptivePixels(CJBig2_BitStream& stream, RefinementCoding& coding) {
  if (coding.template_number == 0)
    ReadOffsets(stream, coding.adaptive);
}

GenericRegionHeader ParseGenericRegionHeader(CJBig2_BitStream& stream) {
  GenericRegionHeader header;
  header.info = ParseRegionInfo(stream);
  const uint8_t flags = stream.ReadByte();
  header.is_mmr = Field(flags, 0);
  header.coding.template_number = Field(flags, 1, 2);
  header.coding.typical_prediction = Field(flags, 3);
  // The extended flag counts with template 0 alone. It and the template number are set before the
  // adaptive pixels are read, because the coding's template tells how many there are.
  header.coding.is_extended = Field(flags, 4) && header.coding.template_number == 0;
  if (!header.is_mmr)
    ReadAdaptivePixels(stream, header.coding);
  return header;
}

std::optional<size_t> MeasureGenericRegion(std::span<const uint8_t> data) {
  constexpr std::array<uint8_t, 2> kArithmeticEnd = {0xFF, 0xAC};
  constexpr std::array<uint8_t, 2> kMmrEnd = {0x00, 0x00};
  CJBig2_BitStream stream(data);
  const bool is_mmr = ParseGenericRegionHeader(stream).is_mmr;
  const std::span<const uint8_t> coded = stream.Rest();
  const std::array<uint8_t, 2>& marker = is_mmr ? kMmrEnd : kArithmeticEnd;
  const auto found = std::search(coded.begin(), coded.end(), marker.begin(), marker.end());
  // If the marker is missing, `found` is the end of the data, and reading past it makes Ok false.
  // If it lies 10 bytes into the coded data, 10 + 2 + 4 = 16 bytes are passed over, and the
  // position is the whole length with the header.
  stream.ReadBytes(static_cast<size_t>(found - coded.begin()) + marker.size() + kRowCountSize);
  return stream.Ok() ? std::optional(stream.BytePosition()) : std::nullopt;
}

}  // namespace jbig2
