/*
 * Decodes a bitmap row by row, from MMR code in one go or from arithmetic code, where it can stop
 * after a row and be resumed. The constructor notes which adaptive pixels are off their nominal
 * places; that and the skip image decide between a fast row decoder and a general one.
 * StartDecodeArith keeps the decoder, the contexts and the row position in members, and
 * DecodeArithStep carries on from them, so ContinueDecode needs nothing but the pause. The rows
 * land in an image from the workspace or, after DrawOn, directly in the caller's canvas.
 */
#include "codec/jbig2/procedures/generic_region.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "codec/filters/fax_lines.h"
#include "core/platform/pause.h"

CJBig2_GenericRegionDecoder::CJBig2_GenericRegionDecoder(jbig2::Workspace& workspace, int64_t width, int64_t height,
                                                         const jbig2::GenericCoding& coding)
    : workspace_(workspace), width_(width), height_(height), coding_(coding) {
  const jbig2::GenericTemplate& shape = coding.Template();
  // Only the pixels that differ are kept, each with the context bit that its nominal position
  // feeds. An empty list therefore means that the window's context can be used as it is.
  for (size_t i = 0; i < shape.adaptive_count; ++i) {
    if (coding.adaptive[i] != shape.nominal[i])
      moved_[moved_count_++] = {coding.adaptive[i], shape.BitOf(shape.nominal[i])};
  }
}

bool CJBig2_GenericRegionDecoder::CreateImage() {
  std::optional<CJBig2_Image> image = workspace_.NewImage(width_, height_);
  if (!image) {
    workspace_.Fail("Generic region decoding procedure: Create Image Failed with width = %d, height = %d\n",
                    static_cast<int>(width_), static_cast<int>(height_));
    return false;
  }
  image_ = std::move(*image);
  return true;
}

void CJBig2_GenericRegionDecoder::ViewCanvas() {
  image_ = CJBig2_Image(Jbig2Destination{
      .width = canvas_->width(), .height = canvas_->height(), .pitch = canvas_->stride(), .rows = canvas_->Rows()});
}

std::optional<CJBig2_Image> CJBig2_GenericRegionDecoder::StartDecodeMMR(CJBig2_BitStream& stream) {
  if (!CreateImage())
    return std::nullopt;
  // The fax decoder moves `position`, counted in bits over the whole data, and the stream then
  // catches up by the difference. An image without data decodes nothing, so the stream stays where
  // it is.
  size_t position = stream.BitPosition();
  if (image_.HasData() &&
      !QxFaxG4Decode(stream.Data(), position, image_.Rows(), image_.width(), image_.height(), image_.stride()))
    return std::nullopt;
  stream.SkipBits(position - stream.BitPosition());
  // The fax rows come with the opposite polarity to a JBIG2 image, where 1 is black.
  image_.Invert();
  return std::move(image_);
}

std::optional<CJBig2_Image> CJBig2_GenericRegionDecoder::DecodeArith(CJBig2_ArithDecoder& decoder,
                                                                     std::span<JBig2ArithCtx> contexts) {
  // Without a pause the step cannot stop early, so any result but Finished is a failure.
  if (StartDecodeArith(decoder, contexts, nullptr) != Jbig2Progress::Finished)
    return std::nullopt;
  return std::move(image_);
}

Jbig2Progress CJBig2_GenericRegionDecoder::StartDecodeArith(CJBig2_ArithDecoder& decoder,
                                                            std::span<JBig2ArithCtx> contexts, IQX_Pause* pause) {
  decoder_ = &decoder;
  contexts_ = contexts;
  decoded_rows_ = {};
  row_is_typical_ = false;
  // The work is paid for before an image is made, so a region that costs too much allocates
  // nothing.
  if (!PayForReads())
    return progress_ = Jbig2Progress::Failed;
  if (canvas_)
    ViewCanvas();
  else if (!CreateImage())
    return progress_ = Jbig2Progress::Failed;
  return progress_ = DecodeArithStep(pause);
}

// The general form reads every moved pixel, and the pixel of the skip image, one at a time: each read takes about as
// long as a pixel takes to decode, so a region that moves all twelve costs thirteen times what a nominal one does.
bool CJBig2_GenericRegionDecoder::PayForReads() const {
  const uint64_t reads = moved_count_ + (coding_.skip ? 1 : 0);
  // The division tests the product without overflowing, and the maximum with 1 keeps it from
  // dividing by zero when there are no extra reads. Two moved pixels and a skip image make 3
  // reads, so three times the storage bits are spent.
  const std::optional<uint64_t> bits = CJBig2_Image::StorageBits(width_, height_);
  if (bits && *bits <= std::numeric_limits<uint64_t>::max() / std::max<uint64_t>(reads, 1) &&
      workspace_.Spend(*bits * reads))
    return true;
  workspace_.Fail("Generic region decoding procedure: too much work for width = %d, height = %d\n",
                  static_cast<int>(width_), static_cast<int>(height_));
  return false;
}

// A call after the end or after a failure decodes nothing and repeats the earlier result.
Jbig2Progress CJBig2_GenericRegionDecoder::ContinueDecode(IQX_Pause* pause) {
  if (progress_ == Jbig2Progress::Paused)
    progress_ = DecodeArithStep(pause);
  return progress_;
}

Jbig2Progress CJBig2_GenericRegionDecoder::DecodeArithStep(IQX_Pause* pause) {
  const RowDecoder decode_row = ChooseForm();
  // An empty rectangle at the first row not yet decoded. Its bottom doubles as the row counter: if
  // the last call ended after row 9, this one starts with top and bottom at 10 and reports only
  // the rows it adds.
  decoded_rows_ = {0, decoded_rows_.bottom, image_.width(), decoded_rows_.bottom};
  while (image_.HasData() && decoded_rows_.bottom < image_.height()) {
    const int y = decoded_rows_.bottom++;
    // The decision toggles the state, it does not set it: a 0 after a typical row means that this
    // row is typical too and repeats the one above, with no code of its own.
    if (coding_.typical_prediction && decoder_->Decode(contexts_[coding_.Template().typical_context]))
      row_is_typical_ = !row_is_typical_;
    if (row_is_typical_)
      image_.CopyLine(y, y - 1);
    else
      (this->*decode_row)(y);
    // This is also asked after the last row. The call may then answer Paused with nothing left to
    // do, and the next one finishes without adding a row.
    if (pause && pause->ShouldPause())
      return Jbig2Progress::Paused;
  }
  return Jbig2Progress::Finished;
}

CJBig2_GenericRegionDecoder::RowDecoder CJBig2_GenericRegionDecoder::ChooseForm() const {
  using Self = CJBig2_GenericRegionDecoder;
  static constexpr RowDecoder kFastForms[] = {&Self::DecodeRow<0, true>, &Self::DecodeRow<1, true>,
                                              &Self::DecodeRow<2, true>, &Self::DecodeRow<3, true>};
  static constexpr RowDecoder kGeneralForms[] = {&Self::DecodeRow<0, false>, &Self::DecodeRow<1, false>,
                                                 &Self::DecodeRow<2, false>, &Self::DecodeRow<3, false>};
  // The number must be from 0 to 3. An extended template has number 0 and so shares the row
  // decoders of template 0.
  return (moved_count_ == 0 && !coding_.skip ? kFastForms : kGeneralForms)[coding_.template_number];
}

uint32_t CJBig2_GenericRegionDecoder::WithMovedPixels(uint32_t context, int x, int y) const {
  // The window fills in each adaptive bit as if the pixel were nominal, so the bit is cleared
  // before the real pixel goes in: context 0x1F with a white pixel for bit 4 becomes 0x0F.
  for (const MovedPixel& moved : std::span(moved_).first(moved_count_)) {
    const uint32_t pixel = image_.GetPixel(int64_t{x} + moved.offset.x, int64_t{y} + moved.offset.y);
    context = (context & ~(1u << moved.context_bit)) | pixel << moved.context_bit;
  }
  return context;
}

template <int kTemplate, bool kIsNominal>
void CJBig2_GenericRegionDecoder::DecodeRow(int y) {
  using Neighbourhood = jbig2::GenericNeighbourhood<kTemplate>;
  const Jbig2Bitmap bitmap = image_.View();
  JBig2ArithCtx* const contexts = contexts_.data();
  // The row is decoded with a local copy, which has to be stored back at the end, or the next row
  // would read this row's code again. The contexts are changed in place.
  CJBig2_ArithDecoder decoder = *decoder_;
  Neighbourhood around;
  for (int start = 0; start < bitmap.width; start += Neighbourhood::kStretch) {
    const int count = std::min(Neighbourhood::kStretch, bitmap.width - start);
    around.Load(bitmap, start, y);
    for (int left = count; left > 0;) {
      const uint32_t context = around.Context();
      if constexpr (kIsNominal) {
        // Most of a page is white on white, where the decisions are all alike and can be taken together.
        if (context == 0) {
          // The run is capped at the pixels left, so it cannot leave this stretch. If the decoder
          // declines the run, the pixel is decoded singly below.
          const int run = std::min(around.BlankLength(), left);
          if (decoder.SkipZeros(contexts[0], run)) {
            around.Advance(0, run);
            left -= run;
            continue;
          }
        }
        around.Advance(decoder.Decode(contexts[context]));
      } else {
        const int x = start + count - left;
        // A skipped pixel takes nothing from the code, yet still moves the window on as a white
        // one.
        const bool is_skipped = coding_.skip && coding_.skip->GetPixel(x, y);
        const uint32_t pixel = is_skipped ? 0 : decoder.Decode(contexts[WithMovedPixels(context, x, y)]);
        // At once, because a moved pixel may lie in this very stretch.
        image_.SetPixel(x, y, pixel);
        around.Advance(pixel);
      }
      --left;
    }
    // A short last stretch is shifted up, because the first pixel belongs in the top bit. The
    // store writes a whole word even then, hence the demand on the canvas's pitch.
    StoreBigEndian(image_.Row(y) + start / 8,
                   static_cast<uint32_t>(around.Passed() << (Neighbourhood::kStretch - count)));
  }
  *decoder_ = decoder;
}
