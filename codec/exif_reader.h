#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <variant>

#include "core/memory/heap_array.h"
#include "core/text/byte_string.h"

// The tags of an image: those read from a raw Exif block, which is kept for writing back, and those set one by one.
class ExifReader {
 public:
  // Both are floats.
  static constexpr uint16_t kXResolution = 282;
  static constexpr uint16_t kYResolution = 283;
  // A uint16_t in the numbering of DensityUnit, which is one below that of TIFF.
  static constexpr uint16_t kResolutionUnit = 296;

  using Value = std::variant<uint16_t, float, CQX_ByteString>;

  // Replaces everything by a copy of the block, which starts at its TIFF header, and the three tags above from it.
  void SetData(std::span<const uint8_t> block);
  std::span<const uint8_t> Data() const { return data_; }
  void Clear();

  void SetTag(uint16_t tag, Value value) { tags_.insert_or_assign(tag, std::move(value)); }

  // Nothing when the tag is absent or holds another type.
  template <class T>
  std::optional<T> GetTag(uint16_t tag) const {
    const auto found = tags_.find(tag);
    const T* value = found == tags_.end() ? nullptr : std::get_if<T>(&found->second);
    return value ? std::optional<T>(*value) : std::nullopt;
  }

 private:
  void ReadFirstDirectory();

  HeapBytes data_;
  std::map<uint16_t, Value> tags_;
};
