#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "codec/jbig2/coding/arith_decoder.h"
#include "codec/jbig2/coding/bit_stream.h"
#include "codec/jbig2/coding/generic_template.h"
#include "codec/jbig2/procedures/workspace.h"

class IQX_Pause;

namespace jbig2 {

// How the pixels of a generic region are coded arithmetically (T.88, Table 2).
struct GenericCoding {
  static GenericCoding Nominal(uint32_t template_number) {
    return {.template_number = template_number, .adaptive = kGenericTemplates[template_number].nominal};
  }

  const GenericTemplate& Template() const {
    return is_extended ? kExtendedTemplate : kGenericTemplates[template_number];
  }

  uint32_t template_number = 0;
  // Only with template 0.
  bool is_extended = false;
  bool typical_prediction = false;
  AdaptivePixels adaptive = {};
  // The pixels that are white without being coded.
  const CJBig2_Image* skip = nullptr;
};

}  // namespace jbig2

// The generic region decoding procedure (6.2). The contexts must number Template().ContextCount().
class CJBig2_GenericRegionDecoder {
 public:
  CJBig2_GenericRegionDecoder(jbig2::Workspace& workspace, int64_t width, int64_t height,
                              const jbig2::GenericCoding& coding = {});

  // Rows are written in whole words of this many bytes.
  static constexpr size_t kPitchUnit = sizeof(uint32_t);

  // Has the arithmetic forms decode into `canvas` in place of an image of their own. It must have the region's size,
  // be white, have rows a multiple of kPitchUnit apart, and outlive the decoding; what they then give is a view of it.
  void DrawOn(CJBig2_Image& canvas) { canvas_ = &canvas; }
  bool DrawsOnCanvas() const { return canvas_ != nullptr; }

  std::optional<CJBig2_Image> DecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts);
  // Leaves the stream right after the last row's code.
  std::optional<CJBig2_Image> StartDecodeMMR(CJBig2_BitStream& stream);

  // The form that can pause, after any row. The decoder and the contexts must live until it has finished.
  Jbig2Progress StartDecodeArith(CJBig2_ArithDecoder& decoder, std::span<JBig2ArithCtx> contexts, IQX_Pause* pause);
  Jbig2Progress ContinueDecode(IQX_Pause* pause);
  CJBig2_Image& Image() { return image_; }
  // The rows that the last of those calls added.
  const CQX_RectI& DecodedRows() const { return decoded_rows_; }

 private:
  // An adaptive pixel away from its nominal position.
  struct MovedPixel {
    jbig2::PixelOffset offset;
    int context_bit;
  };
  using RowDecoder = void (CJBig2_GenericRegionDecoder::*)(int y);

  [[nodiscard]] bool PayForReads() const;
  bool CreateImage();
  void ViewCanvas();
  Jbig2Progress DecodeArithStep(IQX_Pause* pause);
  RowDecoder ChooseForm() const;
  template <int kTemplate, bool kIsNominal>
  void DecodeRow(int y);
  uint32_t WithMovedPixels(uint32_t context, int x, int y) const;

  jbig2::Workspace& workspace_;
  int64_t width_;
  int64_t height_;
  jbig2::GenericCoding coding_;
  std::array<MovedPixel, std::tuple_size_v<jbig2::AdaptivePixels>> moved_;
  size_t moved_count_ = 0;

  Jbig2Progress progress_ = Jbig2Progress::Failed;
  CJBig2_ArithDecoder* decoder_ = nullptr;
  std::span<JBig2ArithCtx> contexts_;
  CJBig2_Image* canvas_ = nullptr;
  CJBig2_Image image_;
  CQX_RectI decoded_rows_;
  bool row_is_typical_ = false;
};
