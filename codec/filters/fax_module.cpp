/*
 * Serves fax data as scanlines by having a FaxRowDecoder decode one row per call and advance the
 * bit position kept here. CreateDecoder replaces zero dimensions before the decoder object is
 * built, since the base class takes its format from them. Initialize has to succeed before any row
 * is read, because Rewind and ReadNextLine use decoder_ without checking it.
 */
#include "codec/filters/fax_module.h"

#include <algorithm>

namespace {

class CCodec_FaxDecoder final : public CCodec_ScanlineDecoder {
 public:
  CCodec_FaxDecoder(std::span<const uint8_t> source, const FaxParams& params, int bits_per_component)
      : CCodec_ScanlineDecoder({params.columns, params.rows, 1, bits_per_component}),
        source_(source),
        params_(params) {}

  [[nodiscard]] bool Initialize() {
    // A pitch that cannot be computed becomes 0, which leaves decoder_ empty and makes Initialize
    // fail.
    pitch_ = format_.AlignedPitch().ValueOr(0);
    if (pitch_ > 0)
      decoder_ = FaxRowDecoder::Create(params_, pitch_);
    return decoder_.has_value();
  }

  // A byte that was begun counts as consumed: after 17 bits this gives (17 + 7) / 8 = 3.
  uint32_t GetConsumedBytes() const override { return static_cast<uint32_t>((bit_position_ + 7) / 8); }

 private:
  bool Rewind() override {
    decoder_->Restart();
    bit_position_ = 0;
    return true;
  }

  std::span<const uint8_t> ReadNextLine() override {
    const FaxRowDecoder::Status status = decoder_->DecodeRow(source_, bit_position_);
    if (status == FaxRowDecoder::Status::BadRow)
      NoteFilledInRow();
    return status == FaxRowDecoder::Status::End ? std::span<const uint8_t>() : decoder_->Row();
  }

  const std::span<const uint8_t> source_;
  const FaxParams params_;
  std::optional<FaxRowDecoder> decoder_;
  size_t bit_position_ = 0;
};

}  // namespace

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_FaxModule::CreateDecoder(std::span<const uint8_t> source, int width,
                                                                        int height, const FaxParams& params,
                                                                        int bits_per_component) {
  FaxParams sized = params;
  if (sized.columns == 0)
    sized.columns = width;
  if (sized.rows == 0)
    sized.rows = height;
  return CreateInitialized<CCodec_FaxDecoder>(source, sized, std::max(bits_per_component, 1));
}
