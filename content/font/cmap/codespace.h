#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/text/string_view.h"

enum class CodingScheme : uint32_t { OneByte, TwoBytes, LeadByte, Ranges };

// The codes of one length whose every byte lies between the bytes of `low` and `high` at its place.
struct CodespaceRange {
  // How many of the first `count` bytes of a code, which are the low bytes of `prefix`, fit before one does not.
  size_t MatchingBytes(uint32_t prefix, size_t count) const;

  size_t length;
  uint32_t low;
  uint32_t high;
};

// How a CMap cuts a string into codes (ISO 32000-1, 9.7.6.2). Two bytes to the code by default.
class Codespace {
 public:
  Codespace() = default;
  // For CodingScheme::LeadByte the ranges are those of the bytes that begin a two-byte code.
  Codespace(CodingScheme scheme, std::span<const CodespaceRange> ranges)
      : scheme_(scheme), ranges_(ranges.begin(), ranges.end()) {}
  static Codespace FromRanges(std::span<const CodespaceRange> ranges);

  CodingScheme GetScheme() const { return scheme_; }
  // Missing bytes read as 0, and bytes that begin no code give code 0. The offset does not move past the end.
  uint32_t GetNextCode(CQX_ByteStringView bytes, size_t& offset) const;
  size_t CountCodes(CQX_ByteStringView bytes) const;
  size_t CodeLength(uint32_t code) const;
  // The codes into which a reader that compares whole codes with the ranges, the shortest first, cuts the bytes,
  // reading a byte that begins none as code 0. None where the ranges are not known whole.
  std::optional<std::vector<uint32_t>> CodesByValue(CQX_ByteStringView bytes) const;

 private:
  const CodespaceRange* PDF_CheckCodespace(uint32_t prefix, size_t count) const;

  CodingScheme scheme_ = CodingScheme::TwoBytes;
  std::vector<CodespaceRange> ranges_;
};
