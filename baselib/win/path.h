#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// `folder`, one backslash, `name`. Empty when `folder` is empty, so that a folder that could not be found never
// turns into a path on the current drive.
std::wstring JoinPath(std::wstring_view folder, std::wstring_view name);

// What precedes the last separator; empty when there is none.
std::wstring FolderOf(std::wstring_view path);
// What follows the last separator or the drive's colon.
std::wstring GetFileNameWithExtension(std::wstring_view path);
// What follows the last "." of the file name; empty when there is none.
std::wstring ExtensionOf(std::wstring_view path);
// The path without that "." and what follows it.
std::wstring WithoutExtension(std::wstring_view path);

bool FileExists(const std::wstring& path);
bool FolderExists(const std::wstring& path);
// Makes the folder and its missing parents. False when it does not exist afterwards.
[[nodiscard]] bool EnsureFolderExists(const std::wstring& folder);

struct FolderEntry {
  std::wstring name;
  DWORD attributes = 0;

  bool IsFolder() const { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
};

// What a folder holds, without "." and ".."; nothing when it cannot be searched.
std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder);

// Each of these is empty on failure.
std::wstring ModuleFilePath(HMODULE module);
inline std::wstring HostExecutablePath() {
  return ModuleFilePath(nullptr);
}
std::wstring SystemFolder();
std::wstring SpecialFolder(int csidl);
// What SetDllDirectoryW has added to the search order.
std::wstring DllDirectory();
std::wstring ExpandEnvironmentVariables(const std::wstring& path);
// Ends with a backslash.
std::wstring TempFolder();
// The 8.3 form and the long form of a path that exists.
std::wstring ShortPathOf(const std::wstring& path);
std::wstring LongPathOf(const std::wstring& path);
