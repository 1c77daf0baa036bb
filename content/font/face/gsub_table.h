#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

// The vertical forms that an OpenType GSUB table gives through single substitutions of "vert" and "vrt2".
class CQX_CTTGSUBTable {
 public:
  // False for another version than 1.0. What lies outside the data is left out; the data is not kept.
  [[nodiscard]] bool Load(std::span<const uint8_t> data);
  std::optional<uint32_t> GetVerticalGlyph(uint32_t glyph) const;

 private:
  std::unordered_map<uint32_t, uint16_t> vertical_glyphs_;
};
