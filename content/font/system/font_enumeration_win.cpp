#include "content/font/system/font_enumeration.h"

#include <windows.h>

#include <shlobj.h>

#include <array>
#include <memory>
#include <type_traits>

namespace {

constexpr DWORD kMaxNameLength = 1024;
constexpr DWORD kMaxPathBytes = 1024;

using OpenKey = std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)>;

OpenKey OpenForReading(HKEY parent, const wchar_t* name) {
  HKEY key = nullptr;
  return {RegOpenKeyExW(parent, name, 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr, &RegCloseKey};
}

// A value without a folder names a file of the fonts folder.
void ReadRegistryValues(HKEY key, std::vector<CQX_WideString>& paths) {
  for (DWORD index = 0;; ++index) {
    std::array<wchar_t, kMaxNameLength + 1> name;
    std::array<wchar_t, kMaxPathBytes / sizeof(wchar_t) + 1> path = {};
    DWORD name_length = name.size();
    DWORD path_bytes = kMaxPathBytes;
    const LSTATUS status = RegEnumValueW(key, index, name.data(), &name_length, nullptr, nullptr,
                                         reinterpret_cast<BYTE*>(path.data()), &path_bytes);
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA)
      return;
    if (const CQX_WideString text = path.data(); status == ERROR_SUCCESS && text.Find(L'\\') >= 0)
      paths.push_back(text);
  }
}

void ReadRegistryFonts(HKEY root, std::vector<CQX_WideString>& paths) {
  const OpenKey fonts = OpenForReading(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts");
  if (!fonts)
    return;
  std::array<wchar_t, kMaxNameLength + 1> name;
  for (DWORD index = 0; RegEnumKeyW(fonts.get(), index, name.data(), name.size()) == ERROR_SUCCESS; ++index) {
    if (const OpenKey group = OpenForReading(fonts.get(), name.data()))
      ReadRegistryValues(group.get(), paths);
  }
  ReadRegistryValues(fonts.get(), paths);
}

}  // namespace

CQX_WideString CQXFM_WinDeskFontInfo::FontsFolder() {
  std::array<wchar_t, MAX_PATH> path = {};
  return SHGetSpecialFolderPathW(nullptr, path.data(), CSIDL_FONTS, FALSE) ? path.data() : L"";
}

std::vector<CQX_WideString> CQXFM_WinDeskFontInfo::RegisteredFontFiles() {
  std::vector<CQX_WideString> paths;
  ReadRegistryFonts(HKEY_LOCAL_MACHINE, paths);
  ReadRegistryFonts(HKEY_CURRENT_USER, paths);
  return paths;
}
