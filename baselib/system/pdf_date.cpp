#include "baselib/system/pdf_date.h"

#include <cstdlib>

#include "baselib/win/wide_text.h"

namespace {

int64_t MinutesOf(const SYSTEMTIME& time) {
  constexpr int64_t kTicksPerMinute = 60 * 10'000'000;
  FILETIME ticks = {};
  SystemTimeToFileTime(&time, &ticks);
  return (int64_t{ticks.dwHighDateTime} << 32 | ticks.dwLowDateTime) / kTicksPerMinute;
}

}  // namespace

std::string FormatPdfDate(const SYSTEMTIME& time, std::optional<int> offset_minutes) {
  std::wstring text = FormatWide(L"D:%4d%02d%02d%02d%02d%02d", time.wYear, time.wMonth, time.wDay, time.wHour,
                                 time.wMinute, time.wSecond);
  const int offset = offset_minutes.value_or(0);
  text += offset == 0 ? L'Z' : offset > 0 ? L'+' : L'-';
  if (offset_minutes)
    text += FormatWide(L"%02d'%02d'", std::abs(offset) / 60, std::abs(offset) % 60);
  return WideToUtf8(text);
}

std::string GetPdfDateText(bool with_offset) {
  SYSTEMTIME universal;
  GetSystemTime(&universal);
  SYSTEMTIME local;
  if (!with_offset || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return FormatPdfDate(universal, std::nullopt);
  return FormatPdfDate(local, static_cast<int>(MinutesOf(local) - MinutesOf(universal)));
}
