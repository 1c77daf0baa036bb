#pragma once

#include <cstdint>
#include <span>

// The tables that tools/code_pages.py generates.
namespace code_pages {

inline constexpr uint16_t kUnmapped = 0xFFFF;
inline constexpr uint16_t kLeadByte = 0xFFFE;

// Runs of 256 results, shared among all tables.
extern const uint16_t kBlocks[][256];

// Maps 16-bit codes: the high byte chooses a block, the low byte its entry.
struct Table {
  uint16_t operator[](uint16_t code) const { return kBlocks[blocks[code >> 8]][code & 0xFF]; }

  uint16_t blocks[256];
};

// A double-byte code has its lead byte as the high byte.
struct CodePage {
  uint16_t number;
  Table to_utf16;
  Table from_utf16;
};

std::span<const CodePage> BuiltIn();

}  // namespace code_pages
