#pragma once

#include <cstdint>

#include "content/font/face/substitute_font.h"
#include "core/text/byte_string.h"

// A logical font: what a request asks for, or what an installed face offers.
struct CQXFM_LogFont {
  bool Has(uint32_t any_of_flags) const { return (flags & any_of_flags) != 0; }

  Charset charset = Charset::Default;
  bool italic = false;
  int weight = 0;  // 0 when not given.
  uint32_t flags = 0;
  CQX_ByteString family = {};
  CQX_ByteString style = {};
  CQX_ByteString request_name = {};  // As the PDF font gave it.
};
