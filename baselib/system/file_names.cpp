#include "baselib/system/file_names.h"

#include <windows.h>

#include <algorithm>

#include "baselib/win/path.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr std::wstring_view kForbiddenInFileName = L":/\\*?><|\"";
constexpr size_t kMaxValidNameUnits = 150;

std::wstring LocalTimeStamp() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return FormatWide(L"%04u%02u%02u-%02u%02u%02u%03u", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                    now.wSecond, now.wMilliseconds);
}

}  // namespace

std::wstring MakeTempFilePath(const std::wstring& prefix, const std::wstring& extension, bool time_stamped) {
  const std::wstring folder = LongPathOf(TempFolder());
  if (folder.empty())
    return {};
  const std::wstring suffix = extension.empty() ? L".tmp" : L"." + extension;
  if (time_stamped)
    return JoinPath(folder, prefix + LocalTimeStamp() + suffix);
  wchar_t reserved[MAX_PATH] = {};
  if (!GetTempFileNameW(folder.c_str(), prefix.c_str(), 0, reserved))
    return {};
  return WithoutExtension(reserved) + suffix;
}

std::wstring MakeValidFileName(std::wstring name) {
  ReplaceInvalidFileNameChars(name, L'_');
  std::ranges::replace_if(
      name, [](wchar_t unit) { return unit < L' '; }, L'_');
  if (name.size() > kMaxValidNameUnits)
    name.resize(kMaxValidNameUnits - (IS_HIGH_SURROGATE(name[kMaxValidNameUnits - 1]) ? 1 : 0));
  return name;
}

void ReplaceInvalidFileNameChars(std::wstring& text, wchar_t replacement) {
  const auto is_forbidden = [](wchar_t unit) { return kForbiddenInFileName.find(unit) != std::wstring_view::npos; };
  std::ranges::replace_if(text, is_forbidden, replacement);
}

bool FindFilesByExtension(const std::wstring& folder, const std::vector<std::wstring>& extensions,
                          std::map<std::wstring, std::wstring>& files, bool recursive,
                          const std::wstring& relative_folder) {
  const std::optional<std::vector<FolderEntry>> entries = ListFolder(folder);
  if (!entries)
    return false;
  for (const FolderEntry& entry : *entries) {
    const std::wstring relative = relative_folder.empty() ? entry.name : JoinPath(relative_folder, entry.name);
    const auto is_its_extension = [&](const std::wstring& wanted) {
      return EqualsIgnoreCase(ExtensionOf(entry.name), wanted);
    };
    if (entry.IsFolder() && recursive)
      FindFilesByExtension(JoinPath(folder, entry.name), extensions, files, recursive, relative);
    else if (!entry.IsFolder() && std::ranges::any_of(extensions, is_its_extension))
      files[entry.name] = relative;
  }
  return true;
}
