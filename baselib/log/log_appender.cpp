#include "baselib/log/log_appender.h"

namespace SimpleLog {

const wchar_t* GetLevelName(Level level) {
  static constexpr const wchar_t* kNames[] = {L"Invalid", L"Debug", L"Info", L"Warn", L"Error", L"Fatal"};
  const auto index = static_cast<uint32_t>(level);
  return index < std::size(kNames) ? kNames[index] : L"--";
}

}  // namespace SimpleLog
