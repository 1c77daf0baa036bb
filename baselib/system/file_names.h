#pragma once

#include <map>
#include <string>
#include <vector>

// A path in the temporary folder; empty on failure. The extension has no dot; empty means "tmp".
// A time-stamped name creates no file. Any other is reserved by an empty file with the extension "tmp", which stays.
std::wstring MakeTempFilePath(const std::wstring& prefix, const std::wstring& extension, bool time_stamped);

// Turns forbidden and control characters into "_" and cuts the name to 150 units.
std::wstring MakeValidFileName(std::wstring name);
void ReplaceInvalidFileNameChars(std::wstring& text, wchar_t replacement);

// Enters file name -> path, relative to `folder` and preceded by `relative_folder`, of every file with one of the
// extensions (no dot, any case). False when the folder cannot be searched.
bool FindFilesByExtension(const std::wstring& folder, const std::vector<std::wstring>& extensions,
                          std::map<std::wstring, std::wstring>& files, bool recursive,
                          const std::wstring& relative_folder = {});
