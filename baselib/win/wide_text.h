#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

inline std::optional<std::wstring> NonEmpty(std::wstring text) {
  return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// The pieces between any of the separators, each without the characters of `trimmed` at its ends. Empty pieces are
// dropped.
std::vector<std::wstring> SplitList(std::wstring_view text, std::wstring_view separators, std::wstring_view trimmed);
// Every item followed by the terminator.
std::wstring JoinTerminated(const std::vector<std::wstring>& items, wchar_t terminator);

// Blanks, an optional sign, then decimal digits; 0 without digits.
int ParseLeadingInt(const std::wstring& text);

// Copies as much as fits into `capacity` units, which must not be 0, and terminates it.
void CopyTerminated(std::wstring_view text, wchar_t* buffer, size_t capacity);

// The core's FormatText, in which %s is a wide text. Empty when memory is short.
std::wstring FormatWide(const wchar_t* format, ...);
std::wstring FormatWideV(const wchar_t* format, va_list arguments);
