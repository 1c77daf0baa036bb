/*
 * Decodes a symbol dictionary: new symbols join a list that begins with the input symbols, and run
 * lengths then pick those to export. DictBuilder holds the procedure once and gets the coded
 * numbers and bitmaps from a Fields class, one for arithmetic and one for Huffman code. The order
 * in which it calls the fields is the order of the data, so the calls cannot be rearranged. With
 * refinement a symbol may build on earlier ones, down to the one just before it, so each is listed
 * before the next is decoded.
 */
#include "codec/jbig2/procedures/symbol_dict.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "codec/jbig2/format.h"

namespace {

using jbig2::StandardTable;

// Arithmetic code never runs out, so steps that add nothing have to be counted.
constexpr int kMaxIdleSteps = 32768;
constexpr const char* kEndlessLoop = "Enter an infinite loop.";

// A symbol that is one earlier symbol, refined (T.88, 6.5.8.2.2).
struct SingleRefinement {
  uint32_t id;
  int32_t x;
  int32_t y;
};

// The two codings of a dictionary's fields (6.5.6 to 6.5.10).
struct ArithFields {
  static constexpr const char* kName = "arith";
  static constexpr bool kHasCollectiveBitmaps = false;
  static constexpr int64_t kMaxSide = std::numeric_limits<int32_t>::max();

  bool Ok() const { return true; }
  int32_t DeltaHeight() { return delta_height.DecodeNumber(decoder); }
  // An empty result is the out-of-band value, which ends a height class.
  std::optional<int32_t> DeltaWidth() { return delta_width.Decode(decoder); }
  int32_t InstanceCount() { return instance_count.DecodeNumber(decoder); }
  int32_t ExportRun() { return export_run.DecodeNumber(decoder); }
  SingleRefinement Single() {
    // The three must be read in this order. A braced list is evaluated from left to right, which
    // the arguments of a function call are not bound to be.
    return {text.symbol_id.Decode(decoder), text.refined_x.DecodeNumber(decoder), text.refined_y.DecodeNumber(decoder)};
  }
  std::optional<CJBig2_Image> Refine(const CJBig2_RefinementRegionDecoder& refinement) {
    return refinement.DecodeArith(decoder, contexts.refinement);
  }
  std::optional<CJBig2_Image> Aggregate(const CJBig2_TextRegionDecoder& region) {
    return region.DecodeArith(decoder, contexts.refinement, text);
  }
  std::optional<CJBig2_Image> Bitmap(const CJBig2_SymbolDictDecoder& dict, int64_t width, int64_t height) {
    return CJBig2_GenericRegionDecoder(dict.workspace, width, height, dict.coding)
        .DecodeArith(decoder, contexts.generic);
  }

  CJBig2_ArithDecoder& decoder;
  jbig2::BitmapContexts& contexts;
  // Each kind of number has a decoder of its own that lasts for the whole dictionary, because its
  // statistics adapt from one number to the next.
  CJBig2_ArithIntDecoder delta_height = {};
  CJBig2_ArithIntDecoder delta_width = {};
  CJBig2_ArithIntDecoder instance_count = {};
  CJBig2_ArithIntDecoder export_run = {};
  CJBig2_TextRegionIntDecoders text = {};
};

struct HuffmanFields {
  static constexpr const char* kName = "huffman";
  static constexpr bool kHasCollectiveBitmaps = true;
  static constexpr int64_t kMaxSide = 65535;

  bool Ok() const { return stream.Ok(); }
  int32_t Number(const CJBig2_HuffmanTable* table) { return CJBig2_HuffmanDecoder(stream).DecodeNumber(*table); }
  int32_t DeltaHeight() { return Number(tables.delta_height); }
  std::optional<int32_t> DeltaWidth() { return CJBig2_HuffmanDecoder(stream).DecodeAValue(*tables.delta_width); }
  int32_t InstanceCount() { return Number(tables.instance_count); }
  int32_t ExportRun() { return Number(export_runs); }
  SingleRefinement Single() { return {ids.Read(stream), Number(text.refined_x), Number(text.refined_y)}; }
  std::optional<CJBig2_Image> Refine(const CJBig2_RefinementRegionDecoder& refinement) {
    return jbig2::DecodeSizedRefinement(refinement, stream, *text.refinement_size, contexts.refinement,
                                        "symbol dictionary decoding procedure (huffman):bytes processed by generic "
                                        "refinement region decoding procedure doesn't equal SBHUFFRSIZE.");
  }
  std::optional<CJBig2_Image> Aggregate(const CJBig2_TextRegionDecoder& region) {
    return region.DecodeHuffman(stream, contexts.refinement, text, ids);
  }

  // The symbols of a height class, side by side (6.5.9).
  std::optional<CJBig2_Image> Bitmap(const CJBig2_SymbolDictDecoder& dict, int64_t width, int64_t height) {
    const auto size = static_cast<uint32_t>(Number(tables.bitmap_size));
    // A size of 0 marks rows stored without coding.
    if (size == 0)
      return UncompressedBitmap(dict.workspace, width, height);
    // The MMR code gets a stream of its own with just its bytes, so the shared stream stands right
    // behind them however many the decoder uses.
    CJBig2_BitStream coded(stream.ReadBytes(size));
    return Ok() ? CJBig2_GenericRegionDecoder(dict.workspace, width, height).StartDecodeMMR(coded) : std::nullopt;
  }

  std::optional<CJBig2_Image> UncompressedBitmap(jbig2::Workspace& workspace, int64_t width, int64_t height) {
    // Each stored row fills whole bytes: a width of 13 takes 2.
    const size_t row_size = static_cast<size_t>(width + 7) / 8;
    const std::span<const uint8_t> rows = stream.ReadBytes(row_size * static_cast<size_t>(height));
    std::optional<CJBig2_Image> image = Ok() ? workspace.NewImage(width, height) : std::nullopt;
    // The image has a stride of its own, so the rows are copied one at a time.
    for (int y = 0; image && image->HasData() && y < image->height(); ++y)
      std::ranges::copy(rows.subspan(static_cast<size_t>(y) * row_size, row_size), image->Row(y));
    return image;
  }

  CJBig2_BitStream& stream;
  jbig2::BitmapContexts& contexts;
  const jbig2::SymbolTables& tables;
  const CJBig2_HuffmanTable* export_runs;
  jbig2::TextTables text;
  jbig2::SymbolIdCode ids;
};

// Decodes the new symbols, height class by height class, and picks those to export (6.5.5).
template <class Fields>
class DictBuilder {
 public:
  DictBuilder(const CJBig2_SymbolDictDecoder& dict, Fields& fields) : dict_(dict), fields_(fields) {}

  std::optional<CJBig2_SymbolDict> Build() {
    // The work is paid for before any memory is sized by the count of new symbols.
    if (!dict_.workspace.Spend(dict_.new_count) || !symbols_.Allocate(dict_.SymbolCount()))
      return std::nullopt;
    // The input symbols take the first ids: after 10 of them, the first new symbol has id 10.
    std::ranges::copy(dict_.input_symbols, symbols_.begin());
    // `symbols_` points into it.
    new_symbols_.reserve(dict_.new_count);
    // A height class may be empty, so only classes in a row that add no symbol are counted. One
    // that adds a symbol sets the count back to 0.
    for (int idle = 0; new_symbols_.size() < dict_.new_count;) {
      const size_t count_before = new_symbols_.size();
      if (!DecodeHeightClass())
        return std::nullopt;
      idle = new_symbols_.size() == count_before ? idle + 1 : 0;
      if (idle > kMaxIdleSteps)
        return dict_.workspace.Fail(kEndlessLoop);
    }
    return Export();
  }

 private:
  bool Refuse(const char* problem) const {
    dict_.workspace.Fail("symbol dictionary decoding procedure (%s): %s", Fields::kName, problem);
    return false;
  }

  // Each height class and each export run pays for itself here, even an empty one. For Huffman
  // code this is also where a stream that has run out stops the loop.
  bool MayGoOn() const { return fields_.Ok() && dict_.workspace.Spend(jbig2::Workspace::kItemCost); }
  jbig2::SymbolList KnownSymbols() const {
    // Just the part filled so far, since the entries behind it do not point to a symbol yet.
    return symbols_.Span().first(dict_.input_symbols.size() + new_symbols_.size());
  }

  bool Add(std::optional<CJBig2_Image> symbol) {
    if (!symbol)
      return false;
    // Taken before the symbol is stored, because the count of known symbols grows with
    // `new_symbols_`.
    const size_t id = KnownSymbols().size();
    symbols_[id] = &new_symbols_.emplace_back(std::move(*symbol));
    return true;
  }

  bool DecodeHeightClass() {
    // Heights are coded as differences from the class before: 12 and then 3 make classes of 12 and
    // 15. The sum is kept in 64 bits, so it can be checked after the addition.
    height_ += fields_.DeltaHeight();
    if (height_ < 0 || height_ > Fields::kMaxSide)
      return Refuse("invalid HCHEIGHT value.");
    // In this case the class holds only widths, and its bitmaps follow together as one.
    const bool is_collective = Fields::kHasCollectiveBitmaps && !dict_.is_refined;
    std::vector<int> collected_widths;
    // Widths are differences too, but start from 0 in each class: 10, 2 and -1 give the widths 10,
    // 12 and 11.
    int64_t width = 0;
    while (const std::optional<int32_t> delta = fields_.DeltaWidth()) {
      // Tested before the symbol is decoded. One symbol too many would outgrow the reserved space
      // and move those that `symbols_` points to. Collected widths count as well, as their symbols
      // are added only after the class.
      if (new_symbols_.size() + collected_widths.size() >= dict_.new_count)
        return Refuse("NSYMSDECODED >= SDNUMNEWSYMS.");
      width += *delta;
      if (width < 0 || width > Fields::kMaxSide)
        return Refuse("invalid SYMWIDTH value.");
      if (is_collective)
        collected_widths.push_back(static_cast<int>(width));
      else if (!Add(dict_.is_refined ? DecodeRefined(width) : fields_.Bitmap(dict_, width, height_)))
        return false;
    }
    // An empty delta ends the loop above whatever its cause, so the state of the stream is checked
    // before the class is taken as complete.
    return MayGoOn() && (!is_collective || CutCollectiveBitmap(collected_widths));
  }

  bool CutCollectiveBitmap(const std::vector<int>& widths) {
    int64_t total_width = 0;
    for (const int width : widths)
      total_width += width;
    // Called for a class without symbols too, since the size field of its bitmap still has to be
    // read.
    const std::optional<CJBig2_Image> collective = fields_.Bitmap(dict_, total_width, height_);
    if (!collective)
      return false;
    // Widths of 10, 12 and 11 are cut at x = 0, 10 and 22 from a bitmap 33 wide.
    int x = 0;
    for (const int width : widths) {
      if (!Add(dict_.workspace.SubImage(*collective, x, 0, width, height_)))
        return false;
      x += width;
    }
    return true;
  }

  std::optional<CJBig2_Image> DecodeRefined(int64_t width) {
    // The count selects the form: 0 is a new image without further code, 1 is a refinement of a
    // single symbol, and more are drawn together as a text region from the symbols known so far.
    const int32_t count = fields_.InstanceCount();
    if (count < 0 || !fields_.Ok())
      return std::nullopt;
    if (count == 0)
      return dict_.workspace.NewImage(width, height_);
    if (count > 1)
      return fields_.Aggregate(
          {dict_.workspace, width, height_, static_cast<uint32_t>(count), KnownSymbols(), dict_.refinement});
    const SingleRefinement single = fields_.Single();
    // Ids are coded with enough range for all symbols of the dictionary, the later ones included,
    // so one can name a symbol that is not decoded yet and has no valid pointer.
    if (single.id >= KnownSymbols().size()) {
      return dict_.workspace.Fail("symbol dictionary decoding procedure (%s): refinement references unknown symbol %d",
                                  Fields::kName, static_cast<int>(single.id));
    }
    return fields_.Refine(
        {dict_.workspace, width, height_, dict_.refinement, *symbols_[single.id], single.x, single.y});
  }

  // Runs of symbols that are not exported and that are take turns (6.5.10).
  std::optional<CJBig2_SymbolDict> Export() {
    CJBig2_SymbolDict result;
    bool is_exported = false;
    int idle = 0;
    // The first run is not exported. With 5 symbols, runs of 3 and 2 export ids 3 and 4. To export
    // from id 0 on, the data begins with a run of 0.
    for (size_t id = 0; id < symbols_.size(); is_exported = !is_exported) {
      // A negative run turns into a huge number here and fails the comparison with the symbols
      // left.
      const auto run = static_cast<uint32_t>(fields_.ExportRun());
      if (run > symbols_.size() - id) {
        Refuse("Invalid EXRUNLENGTH value.");
        return std::nullopt;
      }
      if (!MayGoOn() || (is_exported && !ExportRun(id, run, result.symbols)))
        return std::nullopt;
      id += run;
      // A run of 0 switches the state but gets no further, so too many in a row count as endless.
      idle = run == 0 ? idle + 1 : 0;
      if (idle > kMaxIdleSteps)
        return dict_.workspace.Fail(kEndlessLoop);
    }
    return result;
  }

  bool ExportRun(size_t first, size_t count, std::vector<CJBig2_Image>& exported) {
    const size_t input_count = dict_.input_symbols.size();
    // Symbols beyond export_count are passed over without an error.
    for (size_t id = first; id < first + count && exported.size() < dict_.export_count; ++id) {
      const CJBig2_Image& symbol = *symbols_[id];
      // An input symbol is only borrowed, so it is taken through SubImage at full size and remains
      // as it is. A new symbol belongs to the builder and is moved out, which works because the
      // runs never meet an id twice.
      std::optional<CJBig2_Image> own = id < input_count
                                            ? dict_.workspace.SubImage(symbol, 0, 0, symbol.width(), symbol.height())
                                            : std::move(new_symbols_[id - input_count]);
      if (!own)
        return false;
      exported.push_back(std::move(*own));
    }
    return true;
  }

  const CJBig2_SymbolDictDecoder& dict_;
  Fields& fields_;
  // The input symbols, then the new ones.
  HeapArray<const CJBig2_Image*> symbols_;
  std::vector<CJBig2_Image> new_symbols_;
  int64_t height_ = 0;
};

}  // namespace

// Copying can fail, so it is a method with an optional result: if one symbol or context array
// cannot be copied, the partial copy is dropped.
std::optional<CJBig2_SymbolDict> CJBig2_SymbolDict::DeepCopy() const {
  CJBig2_SymbolDict copy;
  copy.symbols.reserve(symbols.size());
  for (const CJBig2_Image& symbol : symbols) {
    std::optional<CJBig2_Image> image = symbol.Clone();
    if (!image)
      return std::nullopt;
    copy.symbols.push_back(std::move(*image));
  }
  if (retained_contexts) {
    // Made only if this dictionary has retained contexts, so the copy has them exactly when the
    // original does.
    jbig2::BitmapContexts& contexts = copy.retained_contexts.emplace();
    if (!contexts.generic.CopyFrom(retained_contexts->generic) ||
        !contexts.refinement.CopyFrom(retained_contexts->refinement))
      return std::nullopt;
  }
  return copy;
}

std::optional<CJBig2_SymbolDict> CJBig2_SymbolDictDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                                       jbig2::BitmapContexts& contexts) const {
  ArithFields fields = {decoder, contexts};
  // Symbol ids occur only with refinement. Their length has to cover input and new symbols
  // together, as both can be referred to.
  if (is_refined && !fields.text.symbol_id.Init(Jbig2Log2Up(SymbolCount())))
    return std::nullopt;
  return DictBuilder(*this, fields).Build();
}

std::optional<CJBig2_SymbolDict> CJBig2_SymbolDictDecoder::DecodeHuffman(CJBig2_BitStream& stream,
                                                                         jbig2::BitmapContexts& contexts,
                                                                         const jbig2::SymbolTables& tables) const {
  // Refined symbols and export runs use these standard tables, whatever `tables` selects for the
  // other fields.
  const CJBig2_HuffmanTable* sizes = workspace.Table(StandardTable::B1);
  const CJBig2_HuffmanTable* first_s = workspace.Table(StandardTable::B6);
  const CJBig2_HuffmanTable* delta_s = workspace.Table(StandardTable::B8);
  const CJBig2_HuffmanTable* delta_t = workspace.Table(StandardTable::B11);
  const CJBig2_HuffmanTable* deltas = workspace.Table(StandardTable::B15);
  if (!sizes || !first_s || !delta_s || !delta_t || !deltas)
    return std::nullopt;
  // Export runs share table B1 with the refinement size. An id takes at least one bit, even if a
  // single symbol would need none.
  HuffmanFields fields = {.stream = stream,
                          .contexts = contexts,
                          .tables = tables,
                          .export_runs = sizes,
                          .text = {first_s, delta_s, delta_t, deltas, deltas, deltas, deltas, sizes},
                          .ids = {.fixed_length = std::max(1, Jbig2Log2Up(SymbolCount()))}};
  std::optional<CJBig2_SymbolDict> dict = DictBuilder(*this, fields).Build();
  // A stream that ran out may have made the builder stop without a message, so that cause is
  // reported here.
  if (!dict && !stream.Ok())
    return workspace.Fail("symbol dictionary decoding procedure (huffman): too short.");
  return dict;
}
