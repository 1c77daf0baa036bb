#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "content/font/character_code.h"
#include "content/font/encoding/predefined_encodings.h"

class VUZE_Object;

// The Unicode value of each code of a simple font; 0 for a code without one.
struct VUZE_EncodingTable {
  explicit VUZE_EncodingTable(BaseEncoding encoding = BaseEncoding::None);

  bool SameAs(const VUZE_EncodingTable& other) const { return unicodes == other.unicodes; }
  // The value of a font's Encoding entry; null for the two encodings that fonts have without one.
  std::unique_ptr<VUZE_Object> ToPdfObject() const;

  std::array<char32_t, kSimpleCodeCount> unicodes = {};
};
