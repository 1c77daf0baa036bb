#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "codec/jbig2/procedures/generic_region.h"
#include "codec/jbig2/procedures/text_region.h"

namespace jbig2 {

// The coding contexts of symbol bitmaps. A kind that a dictionary does not use is empty.
struct BitmapContexts {
  HeapArray<JBig2ArithCtx> generic;
  HeapArray<JBig2ArithCtx> refinement;
};

// The tables of a Huffman-coded symbol dictionary. Only the last may be null, when symbols are not refined.
struct SymbolTables {
  const CJBig2_HuffmanTable* delta_height;
  const CJBig2_HuffmanTable* delta_width;
  const CJBig2_HuffmanTable* bitmap_size;
  const CJBig2_HuffmanTable* instance_count;
};

}  // namespace jbig2

// The symbols that a dictionary exports.
struct CJBig2_SymbolDict {
  // Nothing when memory is short.
  std::optional<CJBig2_SymbolDict> DeepCopy() const;

  std::vector<CJBig2_Image> symbols;
  // Where the coding ended, if a later dictionary is to go on from there.
  std::optional<jbig2::BitmapContexts> retained_contexts;
};

// The symbol dictionary decoding procedure (T.88, 6.5), with the parameters of Table 13.
struct CJBig2_SymbolDictDecoder {
  std::optional<CJBig2_SymbolDict> DecodeArith(CJBig2_ArithDecoder& decoder, jbig2::BitmapContexts& contexts) const;
  std::optional<CJBig2_SymbolDict> DecodeHuffman(CJBig2_BitStream& stream, jbig2::BitmapContexts& contexts,
                                                 const jbig2::SymbolTables& tables) const;

  size_t SymbolCount() const { return input_symbols.size() + new_count; }

  jbig2::Workspace& workspace;
  // Symbols are refinements or aggregates of earlier ones.
  bool is_refined = false;
  jbig2::GenericCoding coding = {};
  jbig2::RefinementCoding refinement = {};
  jbig2::SymbolList input_symbols = {};
  // Both at most kMaxSymbols.
  uint32_t export_count = 0;
  uint32_t new_count = 0;
};
