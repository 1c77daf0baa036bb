#pragma once

#include <optional>
#include <string>
#include <string_view>

std::string EncodeBase64(std::string_view bytes);
// Nothing for a text that is not Base64 of RFC 4648; the core's decoder takes any.
std::optional<std::string> DecodeBase64(std::string_view text);
