#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace Localization {

using FormatArgument = std::variant<int64_t, double, const wchar_t*, const char*, const void*>;

// printf-style formatting whose conversions a translator may renumber: "%s%[2] of %s%[1]". A pack is outside input, so
// the result is empty when the markers are not a permutation, or when the format asks for an argument that is missing
// or of another kind, or for "%n".
std::wstring FormatOrderedArguments(std::wstring_view format, std::span<const FormatArgument> arguments);

template <class Value>
FormatArgument ToFormatArgument(const Value& value) {
  if constexpr (std::is_integral_v<Value> || std::is_enum_v<Value>)
    return static_cast<int64_t>(value);
  else if constexpr (requires { value.c_str(); })
    return value.c_str();
  else
    return value;
}

}  // namespace Localization
