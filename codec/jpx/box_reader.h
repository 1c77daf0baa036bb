#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/jpx/boxes.h"

namespace jpx {

struct SampleType {
  // The form in which boxes and markers hold it.
  static SampleType FromByte(uint8_t byte) { return {(byte & 0x7Fu) + 1, byte >= 0x80}; }
  bool operator==(const SampleType&) const = default;

  uint32_t bits = 0;
  bool is_signed = false;
};

struct PaletteColumn {
  SampleType type;
  // Never empty.
  std::vector<int32_t> values;
};

// Where a channel's samples come from. Not checked against the codestream.
struct ChannelSource {
  uint32_t component = 0;
  std::optional<uint32_t> palette_column;
};

// Not checked against the channels that exist.
struct ChannelDefinition {
  uint16_t channel;
  ChannelType type;
  uint16_t association;
};

// What the boxes around a codestream say. The spans lie in the file.
struct FileHeader {
  std::span<const uint8_t> codestream;
  std::optional<JpxColorSpace> color_space;
  std::span<const uint8_t> icc_profile;
  std::vector<PaletteColumn> palette;
  std::vector<ChannelSource> channel_sources;
  std::vector<ChannelDefinition> channel_definitions;
  std::optional<JpxResolution> display_resolution;
};

// Also takes a bare codestream. Nothing without a codestream, or with a damaged palette.
std::optional<FileHeader> ReadFileHeader(std::span<const uint8_t> file);

// The data colour space of a profile whose header is sound.
std::optional<uint32_t> IccColorSpaceTag(std::span<const uint8_t> profile);

}  // namespace jpx
