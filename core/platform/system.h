#pragma once

#include <cstddef>
#include <cstdint>

#include "core/text/wide_char.h"

// A calendar time in the field order of the Windows SYSTEMTIME.
struct QxSystemTime {
  uint16_t year = 0;
  uint16_t month = 0;        // 1 is January.
  uint16_t day_of_week = 0;  // 0 is Sunday.
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// The current UTC time. Ignores null.
void QxGetSystemTime(QxSystemTime* time);

// Shows a text to an attached debugger, on the platform that has such a channel.
void QxDebugOutput(const QxWChar* text);

size_t QxGetPageSize();
// Zeroed, page-aligned memory straight from the system; null when there is none.
[[nodiscard]] void* QxPageAlloc(size_t size);
void QxPageFree(void* address);

// Fills `count` words from the system's cryptographic generator. After false the words must not be used.
[[nodiscard]] bool QxSystemRandom(uint32_t* buffer, int count);
[[nodiscard]] inline bool QxFillRandom(uint32_t* buffer, int count) {
  return QxSystemRandom(buffer, count);
}
