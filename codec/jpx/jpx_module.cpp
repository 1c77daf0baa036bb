/*
 * Decodes JPEG 2000 in two ways over one decoder: straight into the caller's buffer, or row by row
 * through a scanline reader that owns a buffer of a few rows. The reader moves the decoder's
 * region down the image and refills that buffer whenever its rows run out, so memory depends on
 * the stripe and not on the image's height. The estimate of held bytes uses the same stripe height
 * as the reader, so the two must change together. The target size is module state, read when a
 * decoder is created.
 */
#include "codec/jpx/jpx_module.h"

#include <algorithm>

#include "codec/jpx/jpx_decoder.h"

namespace {

constexpr size_t kStripeBytes = size_t{1} << 20;
// Wins over kStripeBytes once the pitch passes 10485 bytes, so stripes of wide untiled images grow
// beyond 1 MiB.
constexpr size_t kMinStripeRows = 100;
constexpr size_t kMaxTileStripeBytes = size_t{64} << 20;

// Rows of tiles are delivered whole, so that no tile is decoded twice.
uint32_t StripeRows(const jpx::Decompressor& kit, size_t pitch) {
  // The pitch must not be 0. At a pitch of 3000, an untiled image gets 1048576 / 3000 = 349 rows,
  // and one with tiles 1024 high gets 1024, as 64 MiB would hold 22369. At a pitch of 100000 the
  // cap leaves 671 rows of such a tile.
  const size_t rows = kit.IsTiled() ? std::clamp<size_t>(kMaxTileStripeBytes / pitch, 1, kit.TileHeight())
                                    : std::max(kStripeBytes / pitch, kMinStripeRows);
  return static_cast<uint32_t>(std::min<size_t>(rows, kit.Height()));
}

class CCodec_JpxScanlineDecoder final : public CCodec_ScanlineDecoder {
 public:
  CCodec_JpxScanlineDecoder(CCodec_JpxDecoder& decoder, const JpxImageInfo& info, size_t pitch)
      : CCodec_ScanlineDecoder(
            {static_cast<int>(info.width), static_cast<int>(info.height),
             static_cast<int>(decoder.Context().flags.use_output_count ? info.output_components : info.components), 8}),
        decoder_(decoder) {
    pitch_ = pitch;
    down_scale_ = static_cast<int>(decoder.DownScaleFactor());
    color_transformed_ = decoder.Context().flags.raw_components;
  }

  // Must succeed before the first row is read. The region is chosen before Prepare, while line_ is
  // still 0, so the decoder is bound to the first stripe.
  [[nodiscard]] bool Initialize(std::span<const uint8_t> component_map) {
    stripe_rows_ = StripeRows(decoder_.Context().kit, pitch_);
    SelectStripe();
    return stripe_.Allocate(CheckedSize(pitch_) * stripe_rows_) && decoder_.Prepare(stripe_, pitch_, component_map);
  }

 private:
  bool Rewind() override {
    line_ = 0;
    return true;
  }

  std::span<const uint8_t> ReadNextLine() override {
    if (!ok_ || line_ >= static_cast<uint32_t>(format_.height))
      return {};
    if (line_ % stripe_rows_ == 0) {
      SelectStripe();
      ok_ = decoder_.Continue(nullptr) == JpxProgress::Finished;
    }
    return ok_ ? stripe_.Span().subspan(line_++ % stripe_rows_ * pitch_, pitch_) : std::span<uint8_t>();
  }

  // Needs line_ below the image height, or the unsigned subtraction wraps. Of 1000 rows in stripes
  // of 349, the last region starts at 698 and has 302.
  void SelectStripe() {
    const jpx::Decompressor& kit = decoder_.Context().kit;
    decoder_.SetRegion({0, line_, kit.Width(), std::min(stripe_rows_, kit.Height() - line_)});
  }

  CCodec_JpxDecoder& decoder_;
  HeapBytes stripe_;
  uint32_t stripe_rows_ = 1;
  uint32_t line_ = 0;
  bool ok_ = true;
};

}  // namespace

void CCodec_JpxModule::SetOptions(int target_width, int target_height) {
  target_width_ = target_width;
  target_height_ = target_height;
}

// The pointer's deleter calls back into this module, which must therefore outlive the decoder.
ICodec_JpxModule::DecoderPtr CCodec_JpxModule::CreateDecoder(std::span<const uint8_t> data, JpxDecodeFlags flags) {
  DecoderPtr decoder(QxTryMakeUnique<CCodec_JpxDecoder>().release(), DecoderDestroyer{this});
  if (decoder && !decoder->Open(data, flags, target_width_, target_height_))
    decoder.reset();
  return decoder;
}

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_JpxModule::CreateScanlineDecoder(
    CCodec_JpxDecoder& decoder, size_t pitch, std::span<const uint8_t> component_map) {
  const std::optional<JpxImageInfo> info = GetImageInfo(decoder);
  // StripeRows divides by the pitch, so 0 is turned away here.
  if (!info || pitch == 0)
    return nullptr;
  auto rows = QxTryMakeUnique<CCodec_JpxScanlineDecoder>(decoder, *info, pitch);
  return rows && rows->Initialize(component_map) ? std::move(rows) : nullptr;
}

std::optional<JpxImageInfo> CCodec_JpxModule::GetImageInfo(const CCodec_JpxDecoder& decoder) const {
  const CCodec_JpxDecodeContext& context = decoder.Context();
  if (context.output_components == 0)
    return std::nullopt;
  // The depth is that of the first channel, even where others differ.
  return JpxImageInfo{context.kit.Width(),
                      context.kit.Height(),
                      static_cast<uint32_t>(context.kit.Components().size()),
                      context.output_components,
                      context.kit.Header().display_resolution,
                      context.channels.front().sample_type.bits};
}

uint64_t CCodec_JpxModule::GetHeldBytes(const CCodec_JpxDecoder& decoder, size_t pitch) const {
  const jpx::Decompressor& kit = decoder.Context().kit;
  // The converter keeps a row of each channel in 16 bits.
  const uint64_t planes = uint64_t{kit.Width()} * decoder.Context().channels.size() * sizeof(uint16_t);
  return kit.HeldBytes() + uint64_t{StripeRows(kit, pitch)} * pitch + planes;
}

uint32_t CCodec_JpxModule::GetDownScaleFactor(const CCodec_JpxDecoder& decoder) const {
  return decoder.DownScaleFactor();
}

bool CCodec_JpxModule::PrepareDecode(CCodec_JpxDecoder& decoder, std::span<uint8_t> destination, size_t pitch,
                                     std::span<const uint8_t> component_map) {
  return decoder.Prepare(destination, pitch, component_map);
}

JpxProgress CCodec_JpxModule::ContinueDecode(CCodec_JpxDecoder& decoder, IQX_Pause* pause) {
  return decoder.Continue(pause);
}

bool CCodec_JpxModule::Decode(CCodec_JpxDecoder& decoder, std::span<uint8_t> destination, size_t pitch,
                              std::span<const uint8_t> component_map) {
  return decoder.Prepare(destination, pitch, component_map) && decoder.Continue(nullptr) == JpxProgress::Finished;
}

// The type is complete here, unlike in the header, so its destructor runs.
void CCodec_JpxModule::DestroyDecoder(CCodec_JpxDecoder* decoder) {
  delete decoder;
}

JpxColorSpace CCodec_JpxModule::GetColorSpaceCode(const CCodec_JpxDecoder& decoder) const {
  return decoder.Context().color_space;
}

void CCodec_JpxModule::SetOutputComponents(CCodec_JpxDecoder& decoder, uint32_t count) {
  decoder.SetOutputComponents(count);
}
