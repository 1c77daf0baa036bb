#pragma once

#include <windows.h>

#include <optional>
#include <string>

// A date of ISO 32000-1, 7.9.4. `offset_minutes` is how far `time` is ahead of universal time; without it the time is
// universal.
std::string FormatPdfDate(const SYSTEMTIME& time, std::optional<int> offset_minutes);

// The present moment: local time with its offset, or universal time.
std::string GetPdfDateText(bool with_offset);
