#include "BaseLib/src/log/hand_over.h"

#include "BaseLib/src/win/unique_handle.h"

namespace SimpleLog {
namespace {

constexpr wchar_t kSection[] = L"Settings";
constexpr UINT kFileAppenderKind = 0;

std::wstring ReadIniPath(const std::wstring& mapping_name) {
  const UniqueHandle mapping(OpenFileMappingW(FILE_MAP_READ, FALSE, mapping_name.c_str()));
  const UniqueMappedView view(mapping ? MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr);
  if (!view)
    return {};
  // A view is at least one page long.
  const std::wstring units(static_cast<const wchar_t*>(view.get()), MAX_PATH);
  const size_t end = units.find(L'\0');
  return end == std::wstring::npos ? std::wstring() : units.substr(0, end);
}

}  // namespace

std::optional<HandOverSettings> ReadHandOverSettings(const std::wstring& name_prefix) {
  const std::wstring ini = ReadIniPath(name_prefix + L"_Setting");
  if (ini.empty())
    return std::nullopt;
  const auto level = static_cast<Level>(GetPrivateProfileIntW(kSection, L"level", 0, ini.c_str()));
  if (level < Level::Debug || level > Level::Fatal)
    return std::nullopt;
  wchar_t file[MAX_PATH] = {};
  if (GetPrivateProfileIntW(kSection, L"appender", -1, ini.c_str()) == kFileAppenderKind)
    GetPrivateProfileStringW(kSection, L"filename", L"", file, MAX_PATH, ini.c_str());
  return HandOverSettings{level, file};
}

void SignalHandOverTaken(const std::wstring& name_prefix) {
  if (const UniqueHandle event{OpenEventW(EVENT_MODIFY_STATE, FALSE, (name_prefix + L"_Finish").c_str())})
    SetEvent(event.get());
}

}  // namespace SimpleLog
