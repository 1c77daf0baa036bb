// The segments of CJBig2_Context that need no symbols: T.88, 7.4.4 to 7.4.7.

#include <algorithm>
#include <utility>

#include "codec/jbig2/procedures/halftone_region.h"
#include "codec/jbig2/stream/context.h"

namespace {

using jbig2::Field;
using jbig2::Status;

// Runs a procedure over the rest of a segment's data, with fresh contexts.
template <class Procedure>
auto DecodeArithmetic(const Procedure& procedure, const CJBig2_BitStream& data, size_t context_count) {
  // The decoder starts at the first byte after the header fields, so the caller must have read all
  // of them from `data`.
  CJBig2_ArithDecoder decoder(data.Rest());
  HeapArray<JBig2ArithCtx> contexts;
  return contexts.Allocate(context_count) ? procedure.DecodeArith(decoder, contexts) : std::nullopt;
}

// The same for a procedure that may be coded with MMR instead.
template <class Procedure>
auto DecodeEitherWay(const Procedure& procedure, CJBig2_BitStream& data, bool is_mmr) {
  // MMR uses no contexts, so the template's context count matters only on the other path.
  if (is_mmr)
    return procedure.DecodeMMR(data);
  return DecodeArithmetic(procedure, data, jbig2::kGenericTemplates[procedure.template_number].ContextCount());
}

}  // namespace

// Comes before the decoding, since a page that grows raises the allowance that the region is paid from.
bool CJBig2_Context::PrepareRegion(const CJBig2_Segment& segment, const CJBig2_RegionInfo& info) {
  // A region without a valid operator is refused here, which is what lets later code dereference
  // `info.op`. An intermediate region is not drawn on the page and so does not grow it. The sum is
  // taken in 64 bits: with y = -50 and a height of 10 the bottom is -40, where 32-bit unsigned
  // arithmetic would wrap to a huge row.
  return info.op && (segment.IsIntermediateRegion() || page_.Reach(int64_t{info.y} + info.height));
}

Status CJBig2_Context::FinishRegion(CJBig2_Segment& segment, const CJBig2_RegionInfo& info,
                                    std::optional<CJBig2_Image> image) {
  // An empty optional is a failed decoding, while an image without data is a success that leaves
  // nothing to compose. Callers must have passed PrepareRegion first, because the operator is
  // dereferenced without a test.
  if (!image)
    return Status::Corrupt;
  if (segment.IsIntermediateRegion())
    segment.result = std::move(*image);
  else if (image->HasData())
    page_.Image().ComposeFrom(info.x, info.y, *image, *info.op);
  return Status::Success;
}

Status CJBig2_Context::ParseGenericRegion(CJBig2_Segment& segment, IQX_Pause* pause) {
  // A pending region means that an earlier call paused within this segment. Its header, decoder
  // and contexts are kept in `pending_region_`, so nothing is parsed or prepared a second time.
  if (pending_region_)
    return ShowGenericRows(segment, pending_region_->procedure.ContinueDecode(pause));

  CJBig2_BitStream data(segment.data);
  auto [info, is_mmr, coding] = jbig2::ParseGenericRegionHeader(data);
  if (!data.Ok())
    return Fail(Status::TooShort, "generic region segment : data header too short.");
  // The last four bytes of such a segment count the rows that were really coded, and can only
  // lower the stated height: 2000 in the header and 1200 at the end give 1200. The header read
  // above is longer than four bytes, so last() stays in range. This must precede PrepareRegion,
  // which grows the page by this height.
  if (segment.data_length == CJBig2_Segment::kUnknownLength)
    info.height = std::min(info.height, LoadBigEndian<uint32_t>(segment.data.last(jbig2::kRowCountSize).data()));
  // Tested after the row count is applied, so that a huge stated height still passes when the
  // count brings it into range.
  if (!std::in_range<int32_t>(info.width) || !std::in_range<int32_t>(info.height))
    return Fail(Status::Failed, "generic region segment : wrong data.");
  if (!PrepareRegion(segment, info))
    return Status::Corrupt;

  CJBig2_GenericRegionDecoder procedure(*workspace_, info.width, info.height, coding);
  // MMR data is decoded in a single call and never becomes a pending region.
  if (is_mmr)
    return FinishRegion(segment, info, procedure.StartDecodeMMR(data));
  // A region that fills a blank page is decoded there, which saves a page of memory and composing it.
  CJBig2_Image* canvas =
      segment.IsIntermediateRegion() ? nullptr : page_.CanvasFor(info, false, CJBig2_GenericRegionDecoder::kPitchUnit);
  // The canvas has to be set before decoding starts. ShowGenericRows later asks DrawsOnCanvas, so
  // as not to compose these rows onto the page again.
  if (canvas)
    procedure.DrawOn(*canvas);
  // Procedure, decoder and contexts live in the member so that they survive a pause. From here on
  // `region.procedure` must be used, since the local one has been moved from.
  PendingRegion& region =
      pending_region_.emplace(PendingRegion{info, std::move(procedure), CJBig2_ArithDecoder(data.Rest())});
  if (!region.contexts.Allocate(coding.Template().ContextCount()))
    return Status::Corrupt;
  return ShowGenericRows(segment, region.procedure.StartDecodeArith(region.decoder, region.contexts, pause));
}

// Draws what the last step of the pending region added, so that a paused page shows all that is known of it.
Status CJBig2_Context::ShowGenericRows(CJBig2_Segment& segment, Jbig2Progress progress) {
  // Both the first step and each continued one end here, with the result of that step as
  // `progress`.
  if (progress == Jbig2Progress::Failed)
    return Status::Corrupt;
  const CJBig2_RegionInfo& info = pending_region_->info;
  CJBig2_Image& image = pending_region_->procedure.Image();
  const CQX_RectI& rows = pending_region_->procedure.DecodedRows();
  // Just the rows of this step are composed, and `rows.top` moves them to their place: a region at
  // y = 100 whose step begins at row 32 is drawn from page row 132. Composing rows twice would be
  // wrong for Xor, where the second pass cancels the first.
  if (!segment.IsIntermediateRegion() && !pending_region_->procedure.DrawsOnCanvas() &&
      !page_.Image().ComposeFromRect(info.x, int64_t{info.y} + rows.top, image, *info.op, rows))
    return Status::Corrupt;
  // `pending_region_` stays set, which is how the next call to ParseGenericRegion knows to
  // continue.
  if (progress == Jbig2Progress::Paused)
    return Status::Paused;
  if (segment.IsIntermediateRegion())
    segment.result = std::move(image);
  // Cleared last, because `info` and `image` refer into it. The next generic region then starts
  // with its own header.
  pending_region_.reset();
  return Status::Success;
}

Status CJBig2_Context::ParseGenericRefinementRegion(CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  const CJBig2_RegionInfo info = jbig2::ParseRegionInfo(data);
  const uint8_t flags = data.ReadByte();
  jbig2::RefinementCoding coding = {.template_number = Field(flags, 0), .typical_prediction = Field(flags, 1) != 0};
  jbig2::ReadAdaptivePixels(data, coding);
  if (!data.Ok())
    return Fail(Status::TooShort, "generic refinement region segment : data header too short.");
  if (!PrepareRegion(segment, info))
    return Status::Corrupt;

  std::optional<CJBig2_Image> page_area;
  // With no segment referred to, the region refines what the page already shows at its own
  // position. PrepareRegion has run by now, so a page that can grow reaches down to the region's
  // bottom. If the copy fails, the search below finds no referred segment either and the result is
  // Corrupt.
  if (segment.referred_numbers.empty())
    page_area = workspace_->SubImage(page_.Image(), info.x, info.y, info.width, info.height);
  const CJBig2_Image* reference = page_area ? &*page_area : FindRegionToRefine(segment);
  if (!reference)
    return Status::Corrupt;
  // The procedure is given the reference image itself, so `page_area` has to stay in scope until
  // decoding is done.
  const CJBig2_RefinementRegionDecoder procedure = {*workspace_, info.width, info.height, coding, *reference};
  return FinishRegion(segment, info, DecodeArithmetic(procedure, data, coding.ContextCount()));
}

const CJBig2_Image* CJBig2_Context::FindRegionToRefine(const CJBig2_Segment& segment) const {
  // The first intermediate region in the list is taken, and other kinds of segment before it are
  // passed over. A number that cannot be found ends the search at once. The result may still be
  // null, when that region holds no image.
  for (const uint32_t number : segment.referred_numbers) {
    const CJBig2_Segment* referred = FindSegmentByNumber(number);
    if (!referred) {
      workspace_->Fail("generic refinement region segment : can't find refered to segments");
      return nullptr;
    }
    if (referred->IsIntermediateRegion())
      return referred->Result<CJBig2_Image>();
  }
  workspace_->Fail("generic refinement region segment : can't find refered to intermediate region");
  return nullptr;
}

Status CJBig2_Context::ParseHalftoneRegion(CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  const CJBig2_RegionInfo info = jbig2::ParseRegionInfo(data);
  const uint8_t flags = data.ReadByte();
  // Initialisers in braces are evaluated from left to right, so the fields are read in stream
  // order. Reordering them would shift every later value.
  const jbig2::HalftoneGrid grid = {data.ReadInteger(),       data.ReadInteger(),      data.ReadSignedInteger(),
                                    data.ReadSignedInteger(), data.ReadShortInteger(), data.ReadShortInteger()};
  if (!data.Ok())
    return Fail(Status::TooShort, "halftone region segment : data header too short.");
  const CJBig2_PatternDict* patterns = FindPatterns(segment);
  // This operator combines the patterns within the region; `info.op` is a separate one that puts
  // the finished region on the page. Both must be valid, and the patterns found, before the page
  // is allowed to grow.
  const std::optional<JBig2ComposeOp> op = jbig2::ToComposeOp(Field(flags, 4, 3));
  if (!patterns || !op || !PrepareRegion(segment, info))
    return Status::Corrupt;

  // Flags of 0x93, for example, give MMR, template 1, no skipping, operator code 1 and a default
  // pixel of 1.
  const bool is_mmr = Field(flags, 0);
  const CJBig2_HalftoneRegionDecoder procedure = {.workspace = *workspace_,
                                                  .width = info.width,
                                                  .height = info.height,
                                                  .template_number = Field(flags, 1, 2),
                                                  .skips_hidden_cells = Field(flags, 3) != 0,
                                                  .op = *op,
                                                  .default_pixel = Field(flags, 7) != 0,
                                                  .grid = grid,
                                                  .dict = *patterns};
  return FinishRegion(segment, info, DecodeEitherWay(procedure, data, is_mmr));
}

const CJBig2_PatternDict* CJBig2_Context::FindPatterns(const CJBig2_Segment& segment) const {
  if (segment.referred_numbers.size() != 1) {
    workspace_->Fail("halftone region segment : refered to segment count not equals 1");
    return nullptr;
  }
  const CJBig2_Segment* referred = FindSegmentByNumber(segment.referred_numbers.front());
  // Result is null for a segment that was decoded to anything but a pattern dictionary, so a wrong
  // kind and a missing segment end in the same message.
  const CJBig2_PatternDict* patterns = referred ? referred->Result<CJBig2_PatternDict>() : nullptr;
  if (!patterns)
    workspace_->Fail("halftone region segment : refered to segment is not pattern dict");
  return patterns;
}

Status CJBig2_Context::ParsePatternDict(CJBig2_Segment& segment) {
  CJBig2_BitStream data(segment.data);
  const uint8_t flags = data.ReadByte();
  const bool is_mmr = Field(flags, 0);
  // The three reads happen in the order written: width, height, then the largest gray value.
  const CJBig2_PatternDictDecoder procedure = {.workspace = *workspace_,
                                               .template_number = Field(flags, 1, 2),
                                               .pattern_width = data.ReadByte(),
                                               .pattern_height = data.ReadByte(),
                                               .gray_max = data.ReadInteger()};
  if (!data.Ok())
    return Fail(Status::TooShort, "pattern dictionary segment : data header too short.");
  // Checked before decoding, since the number of patterns follows from this value: 15 means
  // sixteen patterns.
  if (procedure.gray_max > CJBig2_PatternDictDecoder::kMaxGray)
    return Fail(Status::LimitExceeded, "pattern dictionary segment : too max gray max.");
  std::optional<CJBig2_PatternDict> dict = DecodeEitherWay(procedure, data, is_mmr);
  if (!dict)
    return Status::Corrupt;
  // Kept in the segment, where FindPatterns looks it up for a later halftone region.
  segment.result = std::move(*dict);
  return Status::Success;
}
