#pragma once

#include <windows.h>

#include <optional>
#include <string>

enum class VersionKind { File, Product };

// Nothing when the file has no version resource.
std::optional<VS_FIXEDFILEINFO> ReadFixedFileInfo(const std::wstring& path);
// Four numbers joined by "."; empty when the file has no version resource.
std::wstring GetFileVersionString(const std::wstring& path, VersionKind kind = VersionKind::File);
