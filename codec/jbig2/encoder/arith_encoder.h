#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "codec/jbig2/coding/arith_state.h"
#include "codec/jbig2/jbig2_types.h"
#include "core/containers/byte_buffer.h"

namespace jbig2 {

// The kinds of integer, each with contexts of its own (T.88, Annex A).
enum class IntegerKind { IAAI, IADH, IADS, IADT, IADW, IAEX, IAFS, IAIT, IARDH, IARDW, IARDX, IARDY, IARI, Count };

// Where a symbol stands in the dictionaries that a text region refers to.
struct CodedSymbol {
  uint32_t id;
  int width;
};
// By class.
using SymbolMap = std::map<int, CodedSymbol>;

struct ClassTemplate {
  int symbol_class;
  Jbig2Bitmap bitmap;
};

// A shape on the page: its class, and the lower-left corner of that class's template.
struct Component {
  int symbol_class;
  int x;
  int y;
};

}  // namespace jbig2

// The MQ encoder (Annex E) and the data of the segments that are made with it. One object codes one segment's data,
// and Ok() tells afterwards whether there was memory for it all.
class Jbig2ArithEncoder {
 public:
  void EncodeBit(JBig2ArithCtx& context, uint32_t bit);
  // Values beyond two thousand million either way are not coded.
  void EncodeInt(jbig2::IntegerKind kind, int32_t value);
  void EncodeOOB(jbig2::IntegerKind kind);
  // The length must not change from call to call.
  void EncodeIAID(int code_length, uint32_t id);
  // With template 0 and its nominal adaptive pixels.
  void EncodeGenericBitmap(const Jbig2Bitmap& bitmap, bool typical_prediction);
  // Ends the code.
  void Flush();

  // These two are a segment's whole data, flushed. The first exports all its symbols and adds them to `symbols`.
  void EncodeSymbolTable(std::vector<jbig2::ClassTemplate> templates, jbig2::SymbolMap& symbols);
  // The strip size is 1, 2, 4 or 8.
  void EncodeTextRegion(const jbig2::SymbolMap& symbols, std::vector<jbig2::Component> components, int strip_size);

  [[nodiscard]] bool Ok() const { return has_contexts_ && output_.Ok(); }
  size_t DataSize() const { return output_.size(); }
  void CopyOut(CQX_ByteBuffer& destination) const { destination.Append(output_); }

 private:
  void ByteOut();
  void EncodeSignAndMagnitude(jbig2::IntegerKind kind, bool is_negative, uint32_t magnitude);
  void EncodeGenericRow(const Jbig2Bitmap& bitmap, int y);
  bool EnsureContexts(HeapArray<JBig2ArithCtx>& contexts, size_t count);

  uint32_t code_ = 0;
  uint32_t interval_ = jbig2::kIntervalTopBit;
  int bits_left_ = 12;
  // The last byte, which a carry may still raise. Before the first there is only a stand-in that is not written.
  uint8_t held_byte_ = 0;
  bool has_begun_ = false;
  CQX_ByteBuffer output_;

  HeapArray<JBig2ArithCtx> generic_contexts_;
  HeapArray<JBig2ArithCtx> id_contexts_;
  std::array<jbig2::IntegerContexts, static_cast<size_t>(jbig2::IntegerKind::Count)> integer_contexts_{};
  bool has_contexts_ = true;
};
