#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/coding/huffman_table.h"
#include "codec/jbig2/procedures/refinement_region.h"

namespace jbig2 {

// The corner of a symbol that its coordinates name (T.88, 7.4.3.1.1).
enum class Corner : uint8_t { BottomLeft = 0, TopLeft = 1, BottomRight = 2, TopRight = 3 };

using SymbolList = std::span<const CJBig2_Image* const>;

// The tables of a Huffman-coded text region, none of them null.
struct TextTables {
  const CJBig2_HuffmanTable* first_s;
  const CJBig2_HuffmanTable* delta_s;
  const CJBig2_HuffmanTable* delta_t;
  const CJBig2_HuffmanTable* refined_width;
  const CJBig2_HuffmanTable* refined_height;
  const CJBig2_HuffmanTable* refined_x;
  const CJBig2_HuffmanTable* refined_y;
  const CJBig2_HuffmanTable* refinement_size;
};

// Symbol IDs in Huffman-coded data: the codes of a table, or without one plain numbers of `fixed_length` bits.
struct SymbolIdCode {
  uint32_t Read(CJBig2_BitStream& stream) const {
    return table ? table->Decode(stream) : stream.ReadNBits(fixed_length);
  }

  const PrefixCode* table = nullptr;
  int fixed_length = 0;
};

// Decodes a refinement inside Huffman-coded data: its size in bytes, then as much arithmetic code from the next byte
// boundary on (6.4.11). `mismatch` is the message for a size that cannot be right.
std::optional<CJBig2_Image> DecodeSizedRefinement(const CJBig2_RefinementRegionDecoder& refinement,
                                                  CJBig2_BitStream& stream, const CJBig2_HuffmanTable& size_table,
                                                  std::span<JBig2ArithCtx> contexts, const char* mismatch);

}  // namespace jbig2

// The contexts of an arithmetically coded text region. All the aggregates of a symbol dictionary share one set.
struct CJBig2_TextRegionIntDecoders {
  CJBig2_ArithIntDecoder delta_t;
  CJBig2_ArithIntDecoder first_s;
  CJBig2_ArithIntDecoder delta_s;
  CJBig2_ArithIntDecoder t_in_strip;
  CJBig2_ArithIntDecoder is_refined;
  CJBig2_ArithIntDecoder refined_width;
  CJBig2_ArithIntDecoder refined_height;
  CJBig2_ArithIntDecoder refined_x;
  CJBig2_ArithIntDecoder refined_y;
  CJBig2_ArithIaidDecoder symbol_id;
};

// The text region decoding procedure (6.4), with the parameters of Table 9. The defaults are those of an aggregate
// symbol (Table 17). `contexts` are the refinement's.
//
// The region is drawn on an image of its own, or on `canvas` when that is given: it must have the region's size and
// hold the default pixel everywhere, and the result on success is then an image without data.
struct CJBig2_TextRegionDecoder {
  std::optional<CJBig2_Image> DecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts,
                                          CJBig2_TextRegionIntDecoders& integers) const;
  std::optional<CJBig2_Image> DecodeHuffman(CJBig2_BitStream& stream, std::span<JBig2ArithCtx> contexts,
                                            const jbig2::TextTables& tables, jbig2::SymbolIdCode ids) const;

  jbig2::Workspace& workspace;
  int64_t width = 0;
  int64_t height = 0;
  uint32_t instance_count = 0;
  jbig2::SymbolList symbols = {};
  jbig2::RefinementCoding refinement = {};
  bool may_refine = true;
  int log_strip_size = 0;
  jbig2::Corner corner = jbig2::Corner::TopLeft;
  // S runs down and T across.
  bool is_transposed = false;
  JBig2ComposeOp op = JBig2ComposeOp::Or;
  bool default_pixel = false;
  int s_offset = 0;
  CJBig2_Image* canvas = nullptr;
};
