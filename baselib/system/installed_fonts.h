#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The character set of the last installed font of that face; nothing when there is none.
std::optional<int> GetFontCharSet(std::wstring_view face);
// Font enumeration callback: stores the character set in the std::optional<int> that `result` points to.
int CALLBACK RecordFontCharset(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD font_type, LPARAM result);

// The UTF-16 units that the face has glyphs for; empty on failure.
std::vector<WCRANGE> GetFontUnicodeRanges(std::wstring_view face);
bool IsCharInGlyphSet(std::span<const WCRANGE> ranges, wchar_t unit);
bool IsCharInFont(std::wstring_view face, wchar_t unit);

// Whether the name is exactly that of a family of the standard PDF fonts.
bool IsStandardFontFamily(std::wstring_view name);
