#pragma once

#include <cstdint>

#include "core/platform/system.h"
#include "core/text/byte_string.h"

// A moment and its time zone.
struct VUZE_DateRecord {
  // In UTC.
  void SetCurrentTime();
  // ISO 32000-1, 7.9.4.
  CQX_ByteString ToPDFString() const;

  QxSystemTime time;
  int32_t zone_hours = 0;
  int32_t zone_minutes = 0;
};
