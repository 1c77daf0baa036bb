#include "baselib/win/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cwchar>

#include "core/text/formatter.h"

namespace {

template <class View>
int LengthOf(View text) {
  return text.size() > INT_MAX ? 0 : static_cast<int>(text.size());
}

std::string Narrow(UINT code_page, std::wstring_view text) {
  const int size = WideCharToMultiByte(code_page, 0, text.data(), LengthOf(text), nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), LengthOf(text), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring Widen(UINT code_page, std::string_view text) {
  const int size = MultiByteToWideChar(code_page, 0, text.data(), LengthOf(text), nullptr, 0);
  std::wstring result(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), LengthOf(text), result.data(), size);
  return result;
}

int CompareIgnoreCase(std::wstring_view a, std::wstring_view b) {
  // An empty view may hold a null pointer, which the system refuses.
  return CompareStringOrdinal(a.empty() ? L"" : a.data(), LengthOf(a), b.empty() ? L"" : b.data(), LengthOf(b), TRUE);
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
  return Narrow(CP_UTF8, text);
}

std::wstring Utf8ToWide(std::string_view text) {
  return Widen(CP_UTF8, text);
}

std::string WideToAnsi(std::wstring_view text) {
  return Narrow(CP_ACP, text);
}

std::wstring AnsiToWide(std::string_view text) {
  return Widen(CP_ACP, text);
}

bool IsAnsiRepresentable(std::wstring_view text) {
  // Unlike WC_NO_BEST_FIT_CHARS, a round trip also works where the ANSI code page is UTF-8.
  return AnsiToWide(WideToAnsi(text)) == text;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
  return CompareIgnoreCase(a, b) == CSTR_EQUAL;
}

bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) {
  return EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool LessIgnoreCase::operator()(std::wstring_view a, std::wstring_view b) const {
  return CompareIgnoreCase(a, b) == CSTR_LESS_THAN;
}

std::wstring TrimChars(std::wstring_view text, std::wstring_view set) {
  const size_t first = text.find_first_not_of(set);
  if (first == std::wstring_view::npos)
    return {};
  return std::wstring(text.substr(first, text.find_last_not_of(set) + 1 - first));
}

std::vector<std::wstring> SplitList(std::wstring_view text, std::wstring_view separators, std::wstring_view trimmed) {
  std::vector<std::wstring> items;
  for (size_t start = 0, end; start < text.size(); start = end + 1) {
    end = std::min(text.find_first_of(separators, start), text.size());
    if (std::wstring item = TrimChars(text.substr(start, end - start), trimmed); !item.empty())
      items.push_back(std::move(item));
  }
  return items;
}

std::wstring JoinTerminated(const std::vector<std::wstring>& items, wchar_t terminator) {
  std::wstring text;
  for (const std::wstring& item : items)
    text += item + terminator;
  return text;
}

int ParseLeadingInt(const std::wstring& text) {
  return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10));
}

void CopyTerminated(std::wstring_view text, wchar_t* buffer, size_t capacity) {
  buffer[text.copy(buffer, capacity - 1)] = L'\0';
}

std::wstring FormatWide(const wchar_t* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::wstring text = FormatWideV(format, arguments);
  va_end(arguments);
  return text;
}

std::wstring FormatWideV(const wchar_t* format, va_list arguments) {
  return std::wstring(FormatText(format, arguments).AsView());
}
