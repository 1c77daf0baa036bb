/*
 * Compresses one bitmap to JBIG2 with either of two engines. The kit engine sets up a compression,
 * sends it the rows in order and exports the resulting document. The other tries symbols when loss
 * is allowed, and falls back to a single generic region when they give no result. Both check the
 * bitmap before they touch its rows, and both report failure as an empty optional.
 */
#include "codec/jbig2/jbig2_encoder.h"

#include <utility>

#include "codec/jbig2/encoder/kit.h"
#include "codec/jbig2/encoder/symbol_coding.h"

namespace {

using jbig2::KitProperty;
using jbig2::KitStatus;

Jbig2Resolution ResolutionOf(const Jbig2EncodeOptions& options) {
  // The override counts as a whole or not at all: {300, -1} leaves both axes to
  // `options.resolution`.
  const std::optional<Jbig2Resolution>& preferred = options.resolution_override;
  return preferred && preferred->x >= 0 && preferred->y >= 0 ? *preferred : options.resolution;
}

// One page's way through the kit.
class Jbig2KitEncodeJob {
 public:
  // Asks for the lossy mode only from kMinLossyPixels up: 200 by 100 pixels reach the 20000, 199
  // by 100 do not. The product is taken in 64 bits because two ints could overflow.
  Jbig2KitEncodeJob(const Jbig2Bitmap& bitmap, const Jbig2EncodeOptions& options)
      : bitmap_(bitmap),
        resolution_(ResolutionOf(options)),
        may_lose_(!options.lossless && int64_t{bitmap.width} * bitmap.height >= kMinLossyPixels) {}

  std::optional<HeapBytes> Run() && {
    jbig2::KitDocument document;
    CQX_ByteBuffer output;
    const ByteSink collect = [&](std::span<const uint8_t> bytes) { return output.Append(bytes); };
    // The order matters, and `||` keeps it by stopping at the first failure: properties, rows,
    // end, export. Ending gives up `compression_`, so a job can run only once, which is why Run
    // needs an rvalue.
    if (!SetProperties() || !SendRows() || JB2_Compress_End(std::move(compression_), document) != KitStatus::Success ||
        JB2_Document_Export_Document(document, collect, cJB2_Export_Format_Stream_For_PDF) != KitStatus::Success)
      return std::nullopt;
    return output.TakeBytes();
  }

 private:
  static constexpr int64_t kMinLossyPixels = 20000;
  static constexpr uint32_t kSymbolMatching = 1;
  static constexpr uint32_t kMatchingQuality = 5;
  static constexpr uint32_t kTemplate = 0;

  bool Set(KitProperty property, std::integral auto value) {
    return JB2_Compress_Set_Property(compression_, property, static_cast<uint32_t>(value)) == KitStatus::Success;
  }

  bool SetProperties() {
    using enum KitProperty;
    // A resolution of 0 means unknown and is not passed on.
    return Set(Width, bitmap_.width) && Set(Height, bitmap_.height) && Set(BitmapCoder, jbig2::kKitArithmeticCoder) &&
           Set(EncodingMode, may_lose_ ? jbig2::kKitLossy : jbig2::kKitLossless) &&
           Set(SymbolMatching, kSymbolMatching) && (resolution_.x == 0 || Set(XResolution, resolution_.x)) &&
           (resolution_.y == 0 || Set(YResolution, resolution_.y)) && Set(GenericTemplate, kTemplate) &&
           Set(TextTemplate, kTemplate) && Set(MatchingQuality, kMatchingQuality);
  }

  bool SendRows() {
    for (size_t y = 0; std::cmp_less(y, bitmap_.height); ++y) {
      // Hands over the full pitch, padding included. IsWellFormed has made sure that the buffer
      // holds `height` times `pitch` bytes, so no subspan runs past its end.
      if (JB2_Compress_Line(compression_, bitmap_.rows.subspan(y * bitmap_.pitch, bitmap_.pitch)) != KitStatus::Success)
        return false;
    }
    return true;
  }

  Jbig2Bitmap bitmap_;
  Jbig2Resolution resolution_;
  bool may_lose_;
  jbig2::KitCompression compression_;
};

std::optional<Jbig2Encoded> WithoutGlobals(std::optional<HeapBytes> data) {
  if (!data)
    return std::nullopt;
  return Jbig2Encoded{std::move(*data), {}};
}

class CJbig2_KitEncoder final : public ICodec_Jbig2Encoder {
 public:
  std::optional<Jbig2Encoded> Encode(const Jbig2Bitmap& bitmap, const Jbig2EncodeOptions& options) override {
    return jbig2::IsWellFormed(bitmap) ? WithoutGlobals(Jbig2KitEncodeJob(bitmap, options).Run()) : std::nullopt;
  }
};

// Codes symbols where loss is allowed and the page lends itself to that, and otherwise one generic region.
class CJbig2_Encoder final : public ICodec_Jbig2Encoder {
 public:
  std::optional<Jbig2Encoded> Encode(const Jbig2Bitmap& bitmap, const Jbig2EncodeOptions& options) override {
    if (!jbig2::IsWellFormed(bitmap))
      return std::nullopt;
    // Any failure here, not just a page unsuited to symbols, leads on to the generic region below.
    if (std::optional<Jbig2Encoded> symbols = options.lossless ? std::nullopt : EncodeSymbols(bitmap, options))
      return symbols;
    return WithoutGlobals(Jbig2EncodeGeneric(bitmap, !options.embedded, ResolutionOf(options), true));
  }

 private:
  static std::optional<Jbig2Encoded> EncodeSymbols(const Jbig2Bitmap& bitmap, const Jbig2EncodeOptions& options) {
    constexpr float kThreshold = 0.85f;
    constexpr float kWeight = 0.9f;
    auto context = Jbig2EncContext::Create(kThreshold, kWeight, ResolutionOf(options), !options.embedded);
    if (!context || !context->AddPage(bitmap))
      return std::nullopt;
    std::optional<HeapBytes> globals = context->PagesComplete();
    // The page is number 0 because the context was made for this call and holds no other. If
    // either part fails both are dropped, so a caller does not get a page without its dictionary.
    std::optional<HeapBytes> data = globals ? context->ProducePage(0) : std::nullopt;
    if (!data)
      return std::nullopt;
    return Jbig2Encoded{std::move(*data), std::move(*globals)};
  }
};

}  // namespace

std::unique_ptr<ICodec_Jbig2Encoder> ICodec_Jbig2Encoder::Create(bool use_kit) {
  if (use_kit)
    return QxTryMakeUnique<CJbig2_KitEncoder>();
  return QxTryMakeUnique<CJbig2_Encoder>();
}
