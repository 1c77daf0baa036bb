/*
 * Decodes Flate and LZW data, either line by line through a scanline decoder or as a whole through
 * DecodeFlateOrLzw, and encodes with Flate. Decompression comes first and the predictor is undone
 * on its result; encoding goes the other way round. The scanline decoder inflates straight into
 * its row when there is no predictor, and otherwise into the predictor's buffer, from which lines
 * are cut.
 */
#include "codec/filters/flate_module.h"

#include <algorithm>

#include "codec/filters/flate_decoder.h"
#include "codec/filters/lzw_decoder.h"

namespace {

class CCodec_FlateScanlineDecoder final : public CCodec_ScanlineDecoder {
 public:
  CCodec_FlateScanlineDecoder(std::span<const uint8_t> source, const ScanlineFormat& format,
                              const PredictorParams& params, size_t pitch)
      : CCodec_ScanlineDecoder(format), source_(source), unread_(source), params_(params) {
    pitch_ = pitch ? pitch : format.RowSize().ValueOr(0);
    // One zero makes the whole set unusable, so all three values come from the format and only the
    // predictor number is kept.
    if (params.colors == 0 || params.bits_per_component == 0 || params.columns == 0)
      params_ = {params.predictor, format.components, format.bits_per_component, format.width};
  }

  [[nodiscard]] bool Initialize() {
    if (pitch_ == 0 || !row_.AllocateUninitialized(CQX_CheckedInt32(pitch_)))
      return false;
    // Other predictor numbers mean unpredicted data; predictor_ then stays empty, which is how
    // ReadNextLine tells the two cases apart.
    if (!params_.IsTiff() && !params_.IsPng())
      return true;
    predictor_ = PredictorRowDecoder::Create(params_);
    return predictor_.has_value();
  }

  uint32_t GetConsumedBytes() const override { return static_cast<uint32_t>(source_.size() - unread_.size()); }

 private:
  // Has to run before the first ReadNextLine, since it is what creates inflater_. A new inflater
  // is made each time, and predicted_ is dropped because it views a row from before the restart.
  bool Rewind() override {
    unread_ = source_;
    predicted_ = {};
    if (predictor_)
      predictor_->Restart();
    return !inflater_.emplace().HasFailed();
  }

  std::span<const uint8_t> ReadNextLine() override {
    if (!predictor_) {
      if (DecodeNext(*inflater_, unread_, row_) < row_.size())
        NoteFilledInRow();
      return row_;
    }
    // The predictor's rows need not be as long as the image's.
    for (size_t filled = 0; filled < pitch_;) {
      if (predicted_.empty()) {
        const std::span<uint8_t> encoded = predictor_->EncodedRow();
        if (DecodeNext(*inflater_, unread_, encoded) < encoded.size())
          NoteFilledInRow();
        // predicted_ points into the predictor's own buffer, so a new row may be decoded only once
        // it is used up.
        predicted_ = predictor_->DecodeRow();
      }
      const size_t count = std::min(pitch_ - filled, predicted_.size());
      std::copy_n(predicted_.data(), count, &row_[filled]);
      predicted_ = predicted_.subspan(count);
      filled += count;
    }
    return row_;
  }

  const std::span<const uint8_t> source_;
  std::span<const uint8_t> unread_;
  PredictorParams params_;
  std::optional<FlateDecoder> inflater_;
  std::optional<PredictorRowDecoder> predictor_;
  // What is left of the predictor's last row.
  std::span<const uint8_t> predicted_;
  HeapBytes row_;
};

std::optional<DecodedData> DecodeLzw(std::span<const uint8_t> source, bool early_change, size_t estimated_size,
                                     size_t limit) {
  LzwDecoder decoder(early_change);
  std::optional<DecodedData> decoded = DecodeAll(decoder, source, estimated_size, limit);
  // Both an empty result and a table code where a literal must stand count as failure; damage
  // further on keeps the bytes before it.
  if (!decoded || decoder.HasFailed() || decoded->bytes.empty())
    return std::nullopt;
  return decoded;
}

}  // namespace

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_FlateModule::CreateDecoder(std::span<const uint8_t> source,
                                                                          const ScanlineFormat& format,
                                                                          const PredictorParams& predictor,
                                                                          size_t pitch) {
  return CreateInitialized<CCodec_FlateScanlineDecoder>(source, format, predictor, pitch);
}

std::optional<DecodedData> CCodec_FlateModule::DecodeFlateOrLzw(bool lzw, std::span<const uint8_t> source,
                                                                bool early_change, const PredictorParams& predictor,
                                                                size_t estimated_size) {
  constexpr size_t kTypicalRatio = 4;
  const size_t estimate = estimated_size ? estimated_size : source.size() * kTypicalRatio;
  size_t limit = output_limit_ < 0 ? GrowingOutput::kMaxSize : static_cast<size_t>(output_limit_);
  // The limit is on what the predictor gives, without the tag byte that PNG puts before each row.
  if (const size_t row_size = predictor.RowSize(); output_limit_ >= 0 && predictor.IsPng() && row_size > 0)
    limit += limit / row_size + 1;
  std::optional<DecodedData> decoded =
      lzw ? DecodeLzw(source, early_change, estimate, limit) : QxFlateUncompress(source, estimate, limit);
  // Both predictors are undone in place in decoded->bytes, and PNG also shortens it by the tag
  // bytes.
  if (!decoded || (predictor.IsPng() && !QxPngPredictorDecode(decoded->bytes, predictor)) ||
      (predictor.IsTiff() && !QxTiffPredictorDecode(decoded->bytes, predictor)))
    return std::nullopt;
  return decoded;
}

std::optional<HeapBytes> CCodec_FlateModule::Encode(std::span<const uint8_t> source) {
  // Data that does not compress grows by less than a thousandth and the stream's frame.
  constexpr size_t kFrameSize = 16;
  HeapBytes encoded;
  // For 10000 bytes this reserves 10000 + 10 + 16 = 10026. The sum is checked, so a source too
  // large for it fails the allocation instead of wrapping to a small block.
  if (!encoded.AllocateUninitialized(CQX_CheckedUInt32(source.size()) + source.size() / 1000 + kFrameSize))
    return std::nullopt;
  const std::optional<size_t> size = QxFlateCompressOnce(encoded, source);
  if (!size || !encoded.ResizeUninitialized(*size))
    return std::nullopt;
  return encoded;
}

std::optional<HeapBytes> CCodec_FlateModule::EncodeWithPredictor(std::span<const uint8_t> source,
                                                                 const PredictorParams& predictor) {
  if (predictor.IsPng()) {
    const std::optional<HeapBytes> predicted = QxPngPredictorEncode(source, predictor);
    return predicted ? Encode(*predicted) : std::nullopt;
  }
  if (predictor.IsTiff()) {
    HeapBytes predicted;
    // The TIFF predictor works in place and the source is read-only, hence the copy. PNG encoding
    // writes to a block of its own.
    return predicted.CopyFrom(source) && QxTiffPredictorEncode(predicted, predictor) ? Encode(predicted) : std::nullopt;
  }
  return Encode(source);
}
