#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/stream/segment.h"

// The Huffman tables that the flags of a segment ask for: standard ones, or those of the tables segments that it
// refers to, in their order. Each function reports why it answers nothing.
namespace jbig2 {

using ReferredSegments = std::span<const CJBig2_Segment* const>;

// T.88, 7.4.2.1.6.
std::optional<SymbolTables> SelectSymbolTables(Workspace& workspace, ReferredSegments referred, uint16_t flags,
                                               bool is_refined);
// 7.4.3.1.6.
std::optional<TextTables> SelectTextTables(Workspace& workspace, ReferredSegments referred, uint16_t huffman_flags);

// 7.4.3.1.7. Leaves the stream at a byte boundary.
std::optional<PrefixCode> DecodeSymbolIDHuffmanTable(Workspace& workspace, CJBig2_BitStream& stream,
                                                     size_t symbol_count);

}  // namespace jbig2
