#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Replaces the five characters that XML has entities for.
std::wstring EscapeXmlText(std::wstring_view text);

// Percent-encodes the bytes outside ASCII and nothing else: it makes a whole URL transportable, and does not quote a
// value that goes into one.
std::string UrlEncode(std::string_view text);
std::string UrlEncodeBytes(std::span<const uint8_t> bytes);
bool NeedsUrlEncoding(uint8_t byte);
std::string PercentEncodeByte(uint8_t byte);
