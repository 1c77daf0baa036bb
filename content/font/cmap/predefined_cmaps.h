#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cmap/tables/collection_tables.h"
#include "content/font/cmap/character_collection.h"
#include "content/font/cmap/codespace.h"

// What a CMap's codes are. The first four are those of a national standard.
enum class CMapCoding : uint32_t { None, GB, Big5, Japanese, Korean, UCS2, Identity, UTF16 };

// How the code of a character is found.
enum class CodeForm {
  Other,     // Only by a search of the mappings.
  CodePage,  // As in the Windows code page of the collection.
  Ucs2,
  Utf8,
  Utf16,
  Utf32,
};

struct PredefinedCMap {
  std::string_view name;  // Without "-H" or "-V".
  CharacterCollection collection;
  CMapCoding coding;
  CodeForm form;
  CodingScheme scheme = CodingScheme::TwoBytes;
  std::span<const CodespaceRange> ranges = {};
};

// The row for a CMap's full name; null for an unknown one.
const PredefinedCMap* FindPredefinedCMap(std::string_view name);

// Both also search the CMaps that this one extends. An unmapped code has CID 0.
uint16_t PDF_BuiltinCMapLookup(const BuiltinCMap& cmap, uint32_t code);
std::optional<uint32_t> BuiltinCodeOfCID(const BuiltinCMap& cmap, uint16_t cid);
