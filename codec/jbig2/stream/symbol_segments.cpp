// The symbol dictionary and text region segments of CJBig2_Context: T.88, 7.4.2 and 7.4.3.

#include <utility>

#include "codec/jbig2/stream/context.h"
#include "codec/jbig2/stream/symbol_dict_cache.h"
#include "codec/jbig2/stream/table_selection.h"

namespace {

using jbig2::Field;
using jbig2::ReferredSegments;
using jbig2::Status;
using jbig2::Workspace;

// The symbols of all the dictionaries referred to, in order.
std::optional<HeapArray<const CJBig2_Image*>> GatherSymbols(Workspace& workspace, ReferredSegments referred) {
  // Collects pointers, not copies, so the referred segments must keep their dictionaries while the
  // array is in use. Symbol ids run on from one dictionary to the next: after one with 3 symbols,
  // the second one's first symbol has id 3. Segments of another kind, such as tables, are skipped.
  HeapArray<const CJBig2_Image*> symbols;
  for (const CJBig2_Segment* segment : referred) {
    const auto* dict = segment->Result<CJBig2_SymbolDict>();
    if (!dict)
      continue;
    size_t id = symbols.size();
    // The workspace is charged before the array grows, so a refused amount allocates nothing.
    if (!workspace.Spend(dict->symbols.size()) || !symbols.ResizeUninitialized(id + dict->symbols.size()))
      return std::nullopt;
    for (const CJBig2_Image& symbol : dict->symbols)
      symbols[id++] = &symbol;
  }
  return symbols;
}

// The raw `flags` are kept beside the decoded ones because the Huffman table selection reads its
// choices from them.
struct SymbolDictHeader {
  uint16_t flags;
  bool is_huffman;
  bool uses_contexts;
  bool retains_contexts;
  CJBig2_SymbolDictDecoder procedure;
};

SymbolDictHeader ParseSymbolDictHeader(Workspace& workspace, CJBig2_BitStream& data) {
  const uint16_t flags = data.ReadShortInteger();
  SymbolDictHeader header = {.flags = flags,
                             .is_huffman = Field(flags, 0) != 0,
                             .uses_contexts = Field(flags, 8) != 0,
                             .retains_contexts = Field(flags, 9) != 0,
                             .procedure = {workspace}};
  CJBig2_SymbolDictDecoder& procedure = header.procedure;
  procedure.is_refined = Field(flags, 1);
  procedure.coding.template_number = Field(flags, 10, 2);
  procedure.refinement.template_number = Field(flags, 12);
  // Which pixels are present depends on the flags, and how many on the template numbers, so both
  // are set before this point. A mistake here would also misplace the two counts that follow.
  if (!header.is_huffman)
    jbig2::ReadAdaptivePixels(data, procedure.coding);
  if (procedure.is_refined)
    jbig2::ReadAdaptivePixels(data, procedure.refinement);
  procedure.export_count = data.ReadInteger();
  procedure.new_count = data.ReadInteger();
  return header;
}

// Those of the last dictionary referred to; null when it kept none.
const jbig2::BitmapContexts* FindRetainedContexts(ReferredSegments referred) {
  // The search runs backwards and stops at the first dictionary it meets. If that one retained
  // nothing the answer is null, even when an earlier one did retain contexts.
  for (auto segment = referred.rbegin(); segment != referred.rend(); ++segment) {
    if (const auto* dict = (*segment)->Result<CJBig2_SymbolDict>())
      return dict->retained_contexts ? &*dict->retained_contexts : nullptr;
  }
  return nullptr;
}

std::optional<jbig2::BitmapContexts> PrepareContexts(const SymbolDictHeader& header, ReferredSegments referred) {
  const CJBig2_SymbolDictDecoder& procedure = header.procedure;
  // Huffman coding needs no generic contexts and an unrefined dictionary no refinement contexts,
  // so those counts are 0 and the arrays stay empty.
  const size_t generic_count = header.is_huffman ? 0 : procedure.coding.Template().ContextCount();
  const size_t refinement_count = procedure.is_refined ? procedure.refinement.ContextCount() : 0;
  // Retained contexts take their memory until the page ends.
  if (header.retains_contexts && !procedure.workspace.Spend(generic_count + refinement_count))
    return std::nullopt;

  // When contexts are asked for but none were retained, decoding starts with fresh ones.
  const jbig2::BitmapContexts* retained = header.uses_contexts ? FindRetainedContexts(referred) : nullptr;
  // The retained arrays may be larger than needed but not smaller: for a count of 1024, 2048
  // retained contexts supply their first 1024, while 512 are refused. Without this test first()
  // would run past the end.
  if (retained && (generic_count > retained->generic.size() || refinement_count > retained->refinement.size()))
    return procedure.workspace.Fail("symbol dictionary segment : context overflow.");
  // Retained contexts are copied, because decoding changes them and the earlier dictionary must
  // keep its own for other segments.
  jbig2::BitmapContexts contexts;
  const bool is_ready =
      retained ? contexts.generic.CopyFrom(retained->generic.Span().first(generic_count)) &&
                     contexts.refinement.CopyFrom(retained->refinement.Span().first(refinement_count))
               : contexts.generic.Allocate(generic_count) && contexts.refinement.Allocate(refinement_count);
  return is_ready ? std::optional(std::move(contexts)) : std::nullopt;
}

std::optional<CJBig2_SymbolDict> DecodeSymbolDict(SymbolDictHeader header, CJBig2_BitStream& data,
                                                  ReferredSegments referred) {
  // The header is taken by value, since the input symbols are filled in here while the caller's
  // header is const.
  CJBig2_SymbolDictDecoder& procedure = header.procedure;
  const auto symbols = GatherSymbols(procedure.workspace, referred);
  std::optional<jbig2::BitmapContexts> contexts = PrepareContexts(header, referred);
  if (!symbols || !contexts)
    return std::nullopt;
  procedure.input_symbols = *symbols;

  // Stays empty when decoding fails or no Huffman tables can be selected, and the caller then
  // answers Corrupt.
  std::optional<CJBig2_SymbolDict> dict;
  if (!header.is_huffman) {
    CJBig2_ArithDecoder decoder(data.Rest());
    dict = procedure.DecodeArith(decoder, *contexts);
  } else if (const auto tables =
                 SelectSymbolTables(procedure.workspace, referred, header.flags, procedure.is_refined)) {
    dict = procedure.DecodeHuffman(data, *contexts, *tables);
  }
  // Done after decoding, so that a later dictionary inherits the contexts as this one left them.
  if (dict && header.retains_contexts)
    dict->retained_contexts = std::move(contexts);
  return dict;
}

struct TextRegionHeader {
  CJBig2_RegionInfo info;
  // Nothing with arithmetic coding.
  std::optional<uint16_t> huffman_flags;
  CJBig2_TextRegionDecoder procedure;
};

TextRegionHeader ParseTextRegionHeader(Workspace& workspace, CJBig2_BitStream& data) {
  const CJBig2_RegionInfo info = jbig2::ParseRegionInfo(data);
  // The procedure gets its size from the region information, which therefore has to be read first.
  TextRegionHeader header = {info, std::nullopt, {workspace, info.width, info.height}};
  const uint16_t flags = data.ReadShortInteger();
  // The signed offset further down combines bits 10 to 13 with a sign in bit 14: if all five are
  // set, it is 15 - 16 = -1.
  CJBig2_TextRegionDecoder& procedure = header.procedure;
  procedure.may_refine = Field(flags, 1);
  procedure.log_strip_size = static_cast<int>(Field(flags, 2, 2));
  procedure.corner = static_cast<jbig2::Corner>(Field(flags, 4, 2));
  procedure.is_transposed = Field(flags, 6);
  // Two bits give 0 to 3, which are cast directly; this operator places symbols within the region
  // and is separate from `info.op`.
  procedure.op = static_cast<JBig2ComposeOp>(Field(flags, 7, 2));
  procedure.default_pixel = Field(flags, 9);
  // Five bits in two's complement.
  procedure.s_offset = static_cast<int>(Field(flags, 10, 4)) - 16 * static_cast<int>(Field(flags, 14));
  procedure.refinement.template_number = Field(flags, 15);
  // The Huffman flags come straight after the region's flags and before any refinement pixels, so
  // the order of these two tests matters.
  if (Field(flags, 0))
    header.huffman_flags = data.ReadShortInteger();
  if (procedure.may_refine)
    jbig2::ReadAdaptivePixels(data, procedure.refinement);
  procedure.instance_count = data.ReadInteger();
  return header;
}

std::optional<CJBig2_Image> DecodeTextRegion(TextRegionHeader header, CJBig2_BitStream& data,
                                             ReferredSegments referred) {
  CJBig2_TextRegionDecoder& procedure = header.procedure;
  const auto symbols = GatherSymbols(procedure.workspace, referred);
  HeapArray<JBig2ArithCtx> contexts;
  // Contexts serve only the refinement of symbols here, so a region that may not refine asks for
  // none.
  if (!symbols || !contexts.Allocate(procedure.may_refine ? procedure.refinement.ContextCount() : 0))
    return std::nullopt;
  procedure.symbols = *symbols;

  if (header.huffman_flags) {
    // The table of symbol ids is coded at the head of the data and is read from the same stream,
    // so it must be decoded before the symbol instances. It needs one entry for each gathered
    // symbol. If it fails, no other tables are selected.
    const auto ids = jbig2::DecodeSymbolIDHuffmanTable(procedure.workspace, data, symbols->size());
    const auto tables = ids ? SelectTextTables(procedure.workspace, referred, *header.huffman_flags) : std::nullopt;
    return tables ? procedure.DecodeHuffman(data, contexts, *tables, {.table = &*ids}) : std::nullopt;
  }
  CJBig2_TextRegionIntDecoders integers;
  // The length of an id follows from the number of symbols, rounded up to whole bits: 5 symbols
  // need 3 bits.
  if (!integers.symbol_id.Init(Jbig2Log2Up(symbols->size())))
    return std::nullopt;
  CJBig2_ArithDecoder decoder(data.Rest());
  return procedure.DecodeArith(decoder, contexts, integers);
}

}  // namespace

Status CJBig2_Context::ParseSymbolDict(CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  const SymbolDictHeader header = ParseSymbolDictHeader(*workspace_, data);
  if (!data.Ok())
    return Fail(Status::TooShort, "symbol dictionary segment : data header too short.");
  // The counts come from the stream, so they are limited before any decoding depends on them.
  if (header.procedure.export_count > jbig2::kMaxSymbols || header.procedure.new_count > jbig2::kMaxSymbols)
    return Fail(Status::LimitExceeded, "symbol dictionary segment : too many export/new symbols.");
  const std::optional<Referred> referred = FindReferredSegments(segment);
  if (!referred)
    return Fail(Status::Corrupt, "symbol dictionary segment : can't find refered to segments");

  // The offset tells apart the dictionaries of one globals stream, and `cache_key_` tells apart
  // the streams.
  const CJBig2_SymbolDictCache::Key key = {cache_key_, segment.data_offset};
  const CJBig2_SymbolDict* cached = cache_ ? cache_->Find(key) : nullptr;
  // A cached dictionary is copied, because the segment owns its result and a later Store may drop
  // the entry. The header and the referred segments have been checked by now even when the cache
  // has the answer.
  std::optional<CJBig2_SymbolDict> dict = cached ? cached->DeepCopy() : DecodeSymbolDict(header, data, *referred);
  if (!dict)
    return Status::Corrupt;
  // Stored only after a miss, which keeps duplicates out, and before the dictionary is moved into
  // the segment.
  if (cache_ && !cached)
    cache_->Store(key, *dict);
  segment.result = std::move(*dict);
  return Status::Success;
}

Status CJBig2_Context::ParseTextRegion(CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  TextRegionHeader header = ParseTextRegionHeader(*workspace_, data);
  if (!data.Ok())
    return Fail(Status::TooShort, "text region segment : data header too short.");
  const std::optional<Referred> referred = FindReferredSegments(segment);
  if (!referred)
    return Fail(Status::Corrupt, "text region segment : can't find refered to segments");
  // This has to come before CanvasFor, which compares the region with the page's current size;
  // growing the page may change that size.
  if (!PrepareRegion(segment, header.info))
    return Status::Corrupt;
  // A region that fills a blank page is drawn there, which saves a page of memory and composing it.
  if (!segment.IsIntermediateRegion())
    header.procedure.canvas = page_.CanvasFor(header.info, header.procedure.default_pixel);
  // An intermediate region has no canvas set, and FinishRegion keeps its image in the segment.
  return FinishRegion(segment, header.info, DecodeTextRegion(header, data, *referred));
}
