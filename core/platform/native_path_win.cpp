#include <windows.h>

#include "core/platform/native_path.h"

namespace {

CQX_WideString FullPath(const CQX_WideString& path) {
  CQX_WideString full;
  const DWORD room = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (wchar_t* buffer = full.GetBuffer(static_cast<int>(room))) {
    const DWORD length = GetFullPathNameW(path.c_str(), room, buffer, nullptr);
    full.ReleaseBuffer(length < room ? static_cast<int>(length) : 0);
  }
  return full;
}

}  // namespace

NativePath ToNativePath(CQX_WideStringView path) {
  if (path.UpToTerminator() != path)
    return {};
  const CQX_WideString given(path);
  if (given.StartsWith(LR"(\\?\)") || given.StartsWith(LR"(\\.\)"))
    return given;
  // The prefix switches off the system's handling of "/", ".." and relative paths, so that has to be done first.
  const CQX_WideString full = FullPath(given);
  if (full.GetLength() < MAX_PATH)
    return given.GetLength() < MAX_PATH ? given : full;
  if (full.StartsWith(LR"(\\)"))
    return {LR"(\\?\UNC\)", full.AsView().Mid(2)};
  return {LR"(\\?\)", full.AsView()};
}

NativePath ToNativePath(CQX_ByteStringView path) {
  return ToNativePath(ToWidePath(path));
}

CQX_WideString ToWidePath(CQX_ByteStringView path) {
  return CQX_WideString::FromCodePageText(path.data(), path.GetLength());
}
