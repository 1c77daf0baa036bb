#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "document/parser/cross_ref_table.h"
#include "document/parser/syntax_parser.h"

struct LoadedCrossRef {
  CrossRefTable table;
  // The newest section's.
  std::unique_ptr<VUZE_Dictionary> trailer;
  bool uses_streams = false;
};

// Loads the chain of cross-reference sections that begins at `offset`: tables, streams and hybrids in any mix
// (ISO 32000-1, 7.5.4 to 7.5.8). Newer sections override older ones. Nothing when any of it is unusable.
std::optional<LoadedCrossRef> PDF_LoadCrossRefChain(VUZE_SyntaxParser& syntax, VUZE_IndirectObjectStore& store,
                                                    int64_t offset);

// A field of a cross-reference stream; -1 when its value is too large.
int64_t PDF_ReadBigEndianField(std::span<const uint8_t> field);
