#include "baselib/system/file_version.h"

#include <cstring>
#include <vector>

namespace {

std::wstring WordPairText(DWORD words) {
  return std::to_wstring(HIWORD(words)) + L'.' + std::to_wstring(LOWORD(words));
}

}  // namespace

std::optional<VS_FIXEDFILEINFO> ReadFixedFileInfo(const std::wstring& path) {
  const DWORD size = path.empty() ? 0 : GetFileVersionInfoSizeW(path.c_str(), nullptr);
  std::vector<BYTE> resource(size);
  VS_FIXEDFILEINFO info;
  void* root = nullptr;
  UINT root_size = 0;
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, resource.data()) ||
      !VerQueryValueW(resource.data(), L"\\", &root, &root_size) || root_size < sizeof(info))
    return std::nullopt;
  std::memcpy(&info, root, sizeof(info));
  return info;
}

std::wstring GetFileVersionString(const std::wstring& path, VersionKind kind) {
  const std::optional<VS_FIXEDFILEINFO> info = ReadFixedFileInfo(path);
  if (!info)
    return {};
  if (kind == VersionKind::Product)
    return WordPairText(info->dwProductVersionMS) + L'.' + WordPairText(info->dwProductVersionLS);
  return WordPairText(info->dwFileVersionMS) + L'.' + WordPairText(info->dwFileVersionLS);
}
