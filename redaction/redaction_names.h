#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "core/text/byte_string.h"

// The grey, as 0x00BBGGRR, in which the converter fills the shapes that mark what is to go.
inline constexpr uint32_t kRedactionMarkerColor = 0x999999;

// For each page, counted from 1, the alternate texts of the tagged figures that are markers.
using RedactionNames = std::map<int, std::set<CQX_ByteString>>;
