#pragma once

#include <optional>
#include <string>
#include <string_view>

// For files of settings size: nothing when the file cannot be read or is larger than 64 MB.
std::optional<std::string> ReadFileBytes(const std::wstring& path);

// Writes a file beside `path` and renames it, so that a failure at any step leaves the old content.
[[nodiscard]] bool ReplaceFileBytes(const std::wstring& path, std::string_view bytes);
