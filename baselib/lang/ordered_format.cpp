#include "baselib/lang/ordered_format.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include "baselib/win/wide_text.h"

namespace Localization {
namespace {

constexpr size_t kMaxMarkers = 254;
constexpr int kMaxFieldUnits = 0x10000;
constexpr std::wstring_view kDigits = L"0123456789";
constexpr std::wstring_view kIntegerLetters = L"cCdiouxX";
constexpr std::wstring_view kFloatLetters = L"aAeEfgG";
constexpr std::wstring_view kTextLetters = L"sS";

struct Conversion {
  // The literal text before it.
  std::wstring prefix;
  // Flags, width and precision.
  std::wstring field;
  // A size prefix such as "h" or "I64".
  std::wstring size;
  wchar_t letter = 0;

  bool IsOneOf(std::wstring_view letters) const { return letters.find(letter) != std::wstring_view::npos; }
  bool IsValid() const {
    return IsOneOf(kIntegerLetters) || IsOneOf(kFloatLetters) || IsOneOf(kTextLetters) || letter == L'p';
  }
};

struct ParsedFormat {
  std::vector<Conversion> conversions;
  std::vector<size_t> markers;
  std::wstring tail;
};

std::wstring_view TakeWhile(std::wstring_view& text, std::wstring_view set) {
  const std::wstring_view taken = text.substr(0, text.find_first_not_of(set));
  text.remove_prefix(taken.size());
  return taken;
}

bool Take(std::wstring_view& text, std::wstring_view expected) {
  const bool found = text.starts_with(expected);
  text.remove_prefix(found ? expected.size() : 0);
  return found;
}

// `text` follows a percent sign.
Conversion TakeConversion(std::wstring_view& text) {
  Conversion conversion;
  conversion.field = TakeWhile(text, L"-+ #0123456789.");
  for (const wchar_t* size : {L"I64", L"I32", L"I", L"ll", L"l", L"L", L"h", L"w"}) {
    if (conversion.size.empty() && Take(text, size))
      conversion.size = size;
  }
  if (!text.empty()) {
    conversion.letter = text.front();
    text.remove_prefix(1);
  }
  return conversion;
}

std::optional<size_t> TakeMarker(std::wstring_view& text) {
  std::wstring_view rest = text;
  if (!Take(rest, L"%["))
    return std::nullopt;
  const std::wstring digits(TakeWhile(rest, kDigits));
  if (digits.empty() || !(rest.empty() || Take(rest, L"]")))
    return std::nullopt;
  text = rest;
  return static_cast<size_t>(ParseLeadingInt(digits));
}

std::optional<ParsedFormat> Parse(std::wstring_view text) {
  ParsedFormat format;
  for (size_t percent; (percent = text.find(L'%')) != std::wstring_view::npos;) {
    format.tail += text.substr(0, percent);
    text.remove_prefix(percent + 1);
    std::wstring_view rest = text;
    Conversion conversion = TakeConversion(rest);
    if (conversion.IsOneOf(L"n*"))
      return std::nullopt;
    if (!conversion.IsValid()) {
      format.tail += L'%';
      Take(text, L"%");
      continue;
    }
    conversion.prefix = std::exchange(format.tail, {});
    format.conversions.push_back(std::move(conversion));
    text = rest;
    if (const std::optional<size_t> marker = TakeMarker(text))
      format.markers.push_back(*marker);
  }
  format.tail += text;
  return format;
}

// The number, from 1, of the argument that each conversion takes.
std::optional<std::vector<size_t>> ArgumentOrder(const ParsedFormat& format) {
  std::vector<size_t> own_order(format.conversions.size());
  std::iota(own_order.begin(), own_order.end(), 1);
  if (format.markers.empty())
    return own_order;
  if (format.markers.size() > kMaxMarkers || !std::ranges::is_permutation(format.markers, own_order))
    return std::nullopt;
  return format.markers;
}

bool HasSaneField(const Conversion& conversion) {
  return std::ranges::all_of(SplitList(conversion.field, L"-+ #.", {}),
                             [](const std::wstring& number) { return ParseLeadingInt(number) <= kMaxFieldUnits; });
}

// The argument's own type decides between wide and narrow text, whatever the format says.
std::optional<std::wstring> FormatOne(const Conversion& conversion, const FormatArgument& argument) {
  if (!HasSaneField(conversion))
    return std::nullopt;
  const std::wstring start = L'%' + conversion.field;
  const wchar_t letter = conversion.letter;
  if (const auto* number = std::get_if<int64_t>(&argument); number && conversion.IsOneOf(kIntegerLetters))
    return FormatWide((start + (conversion.size == L"ll" ? L"I64" : conversion.size) + letter).c_str(), *number);
  if (const auto* number = std::get_if<double>(&argument); number && conversion.IsOneOf(kFloatLetters))
    return FormatWide((start + letter).c_str(), *number);
  if (const auto* text = std::get_if<const wchar_t*>(&argument); text && conversion.IsOneOf(kTextLetters))
    return FormatWide((start + L"ls").c_str(), *text);
  if (const auto* text = std::get_if<const char*>(&argument); text && conversion.IsOneOf(kTextLetters))
    return FormatWide((start + L"hs").c_str(), *text);
  if (const auto* address = std::get_if<const void*>(&argument); address && letter == L'p')
    return FormatWide((start + letter).c_str(), *address);
  return std::nullopt;
}

}  // namespace

std::wstring FormatOrderedArguments(std::wstring_view format, std::span<const FormatArgument> arguments) {
  const std::optional<ParsedFormat> parsed = Parse(format);
  const std::optional<std::vector<size_t>> order = parsed ? ArgumentOrder(*parsed) : std::nullopt;
  if (!order || order->size() > arguments.size())
    return {};
  std::wstring result;
  for (size_t i = 0; i < order->size(); ++i) {
    const std::optional<std::wstring> text = FormatOne(parsed->conversions[i], arguments[(*order)[i] - 1]);
    if (!text)
      return {};
    result += parsed->conversions[i].prefix + *text;
  }
  return result + parsed->tail;
}

}  // namespace Localization
