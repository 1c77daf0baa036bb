/*
 * Draws the symbols of a JBIG2 text region, from arithmetic or Huffman code, on a new image or on
 * the caller's canvas. Both entry points wrap their coding in a small field reader and hand it to
 * one template, which walks the strips and the instances in them. Fields must be read in exactly
 * the order of the data, since a read moves the caller's decoder or stream. Positions are running
 * sums in checked integers, tested before an instance is drawn. Drawing is paid for from the
 * region's workspace, so a spent allowance ends the decoding as well.
 */
#include "codec/jbig2/procedures/text_region.h"

#include <utility>

#include "core/memory/checked_integer.h"

namespace {

struct RefinementDeltas {
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;
};

// The two codings of a text region's fields (T.88, 6.4.6 to 6.4.11).
struct ArithFields {
  static constexpr const char* kInvalidSize = "text region decoding procedure (arith): Invalid RDWI or RDHI value.";
  // This code never runs out, so nothing else would end a strip that goes on and on.
  static constexpr bool kStopsWithinStrip = true;

  bool Ok() const { return true; }
  int32_t DeltaT() { return integers.delta_t.DecodeNumber(decoder); }
  int32_t FirstS() { return integers.first_s.DecodeNumber(decoder); }
  std::optional<int32_t> DeltaS() { return integers.delta_s.Decode(decoder); }
  int32_t TInStrip(int) { return integers.t_in_strip.DecodeNumber(decoder); }
  uint32_t SymbolId() { return integers.symbol_id.Decode(decoder); }
  bool IsRefined() { return integers.is_refined.DecodeNumber(decoder) != 0; }
  RefinementDeltas Deltas() {
    // Braces guarantee evaluation from left to right, which the order of the four numbers in the
    // data needs. As arguments in a call's parentheses they could be read in another order.
    return {integers.refined_width.DecodeNumber(decoder), integers.refined_height.DecodeNumber(decoder),
            integers.refined_x.DecodeNumber(decoder), integers.refined_y.DecodeNumber(decoder)};
  }
  std::optional<CJBig2_Image> Refine(const CJBig2_RefinementRegionDecoder& refinement) {
    return refinement.DecodeArith(decoder, contexts);
  }

  CJBig2_ArithDecoder& decoder;
  std::span<JBig2ArithCtx> contexts;
  CJBig2_TextRegionIntDecoders& integers;
};

struct HuffmanFields {
  static constexpr const char* kInvalidSize = "text region decoding procedure (huffman): Invalid RDWI or RDHI value.";
  // A strip goes on to its end mark here, even past the instance count. The length of the data
  // bounds it, as DecodeInstance gives up once Ok() is false.
  static constexpr bool kStopsWithinStrip = false;

  bool Ok() const { return stream.Ok(); }
  int32_t Number(const CJBig2_HuffmanTable* table) { return CJBig2_HuffmanDecoder(stream).DecodeNumber(*table); }
  int32_t DeltaT() { return Number(tables.delta_t); }
  int32_t FirstS() { return Number(tables.first_s); }
  std::optional<int32_t> DeltaS() { return CJBig2_HuffmanDecoder(stream).DecodeAValue(*tables.delta_s); }
  int32_t TInStrip(int bits) { return static_cast<int32_t>(stream.ReadNBits(bits)); }
  uint32_t SymbolId() { return ids.Read(stream); }
  bool IsRefined() { return stream.ReadNBits(1); }
  RefinementDeltas Deltas() {
    return {Number(tables.refined_width), Number(tables.refined_height), Number(tables.refined_x),
            Number(tables.refined_y)};
  }
  std::optional<CJBig2_Image> Refine(const CJBig2_RefinementRegionDecoder& refinement) {
    return jbig2::DecodeSizedRefinement(refinement, stream, *tables.refinement_size, contexts,
                                        "text region decoding procedure (huffman):bytes processed by generic "
                                        "refinement region decoding procedure doesn't equal SBHUFFRSIZE.");
  }

  CJBig2_BitStream& stream;
  std::span<JBig2ArithCtx> contexts;
  const jbig2::TextTables& tables;
  jbig2::SymbolIdCode ids;
};

// Draws the instances strip by strip (6.4.5).
template <class Fields>
class StripDecoder {
 public:
  StripDecoder(const CJBig2_TextRegionDecoder& region, Fields fields) : region_(region), fields_(fields) {}

  std::optional<CJBig2_Image> Decode() {
    // On failure the canvas keeps the instances drawn so far, while an image made below is
    // dropped.
    if (region_.canvas)
      return Draw(*region_.canvas) ? std::optional(CJBig2_Image()) : std::nullopt;
    std::optional<CJBig2_Image> image = region_.workspace.NewImage(region_.width, region_.height);
    if (!image)
      return std::nullopt;
    if (region_.default_pixel)
      image->Fill(true);
    return Draw(*image) ? std::move(image) : std::nullopt;
  }

 private:
  bool Draw(CJBig2_Image& image) {
    // The first number gives the start negated. With strips of 8, a first number of 2 sets T to
    // -16, and a delta of 3 then puts the first strip at 8.
    strip_t_ -= NextStripDelta();
    // A strip that succeeds has drawn at least one instance, so the loop moves on. A count of zero
    // reads no strip.
    while (instances_ < region_.instance_count) {
      if (!DecodeStrip(image))
        return false;
    }
    return true;
  }

  CQX_CheckedInt32 NextStripDelta() { return CQX_CheckedInt32(fields_.DeltaT()) * (1 << region_.log_strip_size); }

  bool DecodeStrip(CJBig2_Image& image) {
    strip_t_ += NextStripDelta();
    // This sum carries over between strips, while s_ starts afresh from it: first numbers of 5 and
    // then 2 start two strips at 5 and 7.
    first_s_ += fields_.FirstS();
    s_ = first_s_;
    while (DecodeInstance(image)) {
      ++instances_;
      // The gap is read before the count is tested, so that the end mark after the last instance
      // is consumed and the caller's decoder stands behind it.
      const std::optional<int32_t> delta_s = fields_.DeltaS();
      if (!delta_s || (Fields::kStopsWithinStrip && instances_ >= region_.instance_count))
        return true;
      // S is on the last pixel of the symbol before, so a gap of 1 without an offset sets the next
      // symbol flush against it.
      s_ = s_ + *delta_s + region_.s_offset;
    }
    return false;
  }

  bool DecodeInstance(CJBig2_Image& image) {
    // The data hold this field only when a strip is thicker than one pixel, and the refinement
    // flag below only when the region may refine. Reading either at another time would shift all
    // that follows.
    const CQX_CheckedInt32 t = strip_t_ + (region_.log_strip_size > 0 ? fields_.TInStrip(region_.log_strip_size) : 0);
    const uint32_t id = fields_.SymbolId();
    const bool is_refined = region_.may_refine && fields_.IsRefined();
    if (!fields_.Ok() || !t.IsValid() || !s_.IsValid())
      return false;
    // Codes can reach past the list: five symbols with IDs of three bits leave 5, 6 and 7 without
    // a symbol.
    if (id >= region_.symbols.size()) {
      region_.workspace.Fail("text region decoding procedure (arith): symbol id out of range.(%d/%d)",
                             static_cast<int>(id), static_cast<int>(region_.symbols.size()));
      return false;
    }
    if (!is_refined)
      return Place(*region_.symbols[id], t.Value(), image);
    const std::optional<CJBig2_Image> refined = Refine(*region_.symbols[id]);
    return refined && Place(*refined, t.Value(), image);
  }

  std::optional<CJBig2_Image> Refine(const CJBig2_Image& symbol) {
    const RefinementDeltas deltas = fields_.Deltas();
    // In 64 bits a size plus a 32-bit delta cannot overflow. A result of zero is let through.
    const int64_t width = int64_t{symbol.width()} + deltas.width;
    const int64_t height = int64_t{symbol.height()} + deltas.height;
    if (width < 0 || height < 0)
      return region_.workspace.Fail(Fields::kInvalidSize);
    // Half of the growth goes before the symbol, rounded down: a width delta of 5 gives an offset
    // of 2, and one of -3 gives -2, before the coded offset is added.
    return fields_.Refine({region_.workspace, width, height, region_.refinement, symbol,
                           int64_t{deltas.width >> 1} + deltas.x, int64_t{deltas.height >> 1} + deltas.y});
  }

  // Whichever corner is named, a symbol starts at S and moves S to its last pixel. The corner matters only across.
  bool Place(const CJBig2_Image& symbol, int64_t t, CJBig2_Image& image) {
    using enum jbig2::Corner;
    // DecodeInstance has found s_ valid. If the step below overflows, the check for the next
    // instance catches it.
    const int64_t s = s_.Value();
    if (region_.is_transposed) {
      s_ += symbol.height() - 1;
      const bool is_right = region_.corner == TopRight || region_.corner == BottomRight;
      return region_.workspace.Draw(symbol, image, is_right ? t - symbol.width() + 1 : t, s, region_.op);
    }
    s_ += symbol.width() - 1;
    const bool is_bottom = region_.corner == BottomLeft || region_.corner == BottomRight;
    // The bottom row lies on T itself: at T 30 a symbol 8 high covers rows 23 to 30. The right
    // corners of a transposed region work alike.
    return region_.workspace.Draw(symbol, image, s, is_bottom ? t - symbol.height() + 1 : t, region_.op);
  }

  const CJBig2_TextRegionDecoder& region_;
  Fields fields_;
  CQX_CheckedInt32 strip_t_;
  CQX_CheckedInt32 first_s_;
  CQX_CheckedInt32 s_;
  uint64_t instances_ = 0;
};

}  // namespace

std::optional<CJBig2_Image> jbig2::DecodeSizedRefinement(const CJBig2_RefinementRegionDecoder& refinement,
                                                         CJBig2_BitStream& stream,
                                                         const CJBig2_HuffmanTable& size_table,
                                                         std::span<JBig2ArithCtx> contexts, const char* mismatch) {
  // A negative number becomes a huge one, -1 for instance 4294967295, and is then measured against
  // the bytes that remain. A size of zero passes only for a refinement without pixels.
  const auto size = static_cast<uint32_t>(CJBig2_HuffmanDecoder(stream).DecodeNumber(size_table));
  if (!stream.Ok())
    return std::nullopt;
  if (size > stream.Rest().size() || (size == 0 && refinement.width > 0 && refinement.height > 0))
    return refinement.workspace.Fail(mismatch);
  // The decoder sees these bytes alone, and the stream moves past all of them however many it
  // uses. Only the contexts carry over to the next refinement.
  CJBig2_ArithDecoder decoder(stream.ReadBytes(size));
  return refinement.DecodeArith(decoder, contexts);
}

std::optional<CJBig2_Image> CJBig2_TextRegionDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                                  std::span<JBig2ArithCtx> contexts,
                                                                  CJBig2_TextRegionIntDecoders& integers) const {
  return StripDecoder(*this, ArithFields{decoder, contexts, integers}).Decode();
}

std::optional<CJBig2_Image> CJBig2_TextRegionDecoder::DecodeHuffman(CJBig2_BitStream& stream,
                                                                    std::span<JBig2ArithCtx> contexts,
                                                                    const jbig2::TextTables& tables,
                                                                    jbig2::SymbolIdCode ids) const {
  std::optional<CJBig2_Image> image = StripDecoder(*this, HuffmanFields{stream, contexts, tables, ids}).Decode();
  // Running out of data stops the strips without a message, so it is reported here.
  if (!image && !stream.Ok())
    return workspace.Fail("text region decoding procedure (huffman): too short.");
  return image;
}
