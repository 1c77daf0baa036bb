#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/jpx/jpx_types.h"
#include "core/memory/heap_array.h"

class CQX_DIBSource;
class IQX_FileStream;

enum class JpxFileFormat : uint32_t { Codestream = 0, Jp2 = 1, Jpx = 2 };
// The 5/3 and the 9/7 wavelet.
enum class JpxFilter : uint32_t { Reversible = 0, Irreversible = 1, NotChosen = 99 };

using JpxUuid = std::array<uint8_t, 16>;
// Range and offset of L, a and b in turn, and the illuminant (ISO/IEC 15444-2, M.11.7.4.1).
using JpxLabDescription = std::array<uint32_t, 7>;

struct JpxExtent {
  uint32_t x = 0;
  uint32_t y = 0;
};

struct JpxPrecinct {
  uint16_t width_exponent;
  uint16_t height_exponent;
  int level;
};

struct JpxUuidItem {
  JpxUuid identifier;
  std::span<const uint8_t> data;
};

struct JpxUuidListItem {
  std::vector<JpxUuid> identifiers;
  HeapBytes url;
};

// What a failed encoding forgets.
struct JpxEncodeLists {
  // In thousandths of the image.
  std::vector<JpxRegion> regions_of_interest;
  std::vector<JpxPrecinct> precincts;
  std::vector<std::span<const uint8_t>> rights_items;
  std::vector<std::span<const uint8_t>> xml_items;
  std::vector<std::span<const uint8_t>> comments;
  std::vector<JpxUuidItem> uuid_items;
  std::vector<JpxUuidListItem> uuid_list_items;
};

// All that the setters of a JPEG 2000 encoder collect. A size or offset of 0 means the default.
struct JpxEncodeSettings {
  const CQX_DIBSource* source = nullptr;
  IQX_FileStream* auxiliary_stream = nullptr;
  uint32_t components = 0;
  uint32_t bits_per_component = 0;
  // Dots per inch.
  JpxExtent resolution;
  // Otherwise the capture resolution.
  bool is_display_resolution = true;
  JpxFileFormat file_format = JpxFileFormat::Jp2;
  JpxColorSpace color_space = JpxColorSpace::Srgb;
  std::span<const uint8_t> icc_profile;
  std::optional<JpxLabDescription> color_description;
  uint32_t levels = 5;
  JpxExtent code_block_size;
  JpxExtent tile_size;
  JpxExtent tile_offset;
  JpxExtent image_offset;
  uint32_t target_size = 0;
  float compression_ratio = 0;
  float rate = 0;
  int quality = 0;
  uint32_t weighting_level = 0;
  JpxFilter filter = JpxFilter::NotChosen;
  uint16_t roi_enhancement = 5;
  uint32_t layers = 1;
  uint32_t progression_order = 0;
  bool fast_encoding = false;
  uint8_t property16 = 0;
  uint8_t property67 = 0;
  JpxEncodeLists lists;
};
