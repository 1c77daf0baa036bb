/*
 * Names the standard Huffman tables and declares the lookup that answers a table's definition.
 */
#pragma once

#include "codec/jbig2/coding/huffman_table.h"

namespace jbig2 {

// T.88, B.5.
enum class StandardTable { B1, B2, B3, B4, B5, B6, B7, B8, B9, B10, B11, B12, B13, B14, B15 };
inline constexpr size_t kStandardTableCount = 15;

const TableDefinition& DefinitionOf(StandardTable table);

}  // namespace jbig2
