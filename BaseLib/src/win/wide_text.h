#pragma once

#include <string>
#include <string_view>

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);

// The system's ANSI code page. A character that it lacks becomes a look-alike or the default character.
std::string WideToAnsi(std::wstring_view text);
std::wstring AnsiToWide(std::string_view text);
// Whether the ANSI code page carries the text unaltered.
bool IsAnsiRepresentable(std::wstring_view text);

// Case is ignored as the file system and the registry ignore it, whatever the user's locale.
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix);
bool EndsWithIgnoreCase(std::wstring_view text, std::wstring_view suffix);

struct LessIgnoreCase {
  bool operator()(std::wstring_view a, std::wstring_view b) const;
};

// The text without the characters of `set` at either end.
std::wstring TrimChars(std::wstring_view text, std::wstring_view set);

// Blanks, an optional sign, then decimal digits; 0 without digits.
int ParseLeadingInt(const std::wstring& text);

// Copies as much as fits into `capacity` units, which must not be 0, and terminates it.
void CopyTerminated(std::wstring_view text, wchar_t* buffer, size_t capacity);
