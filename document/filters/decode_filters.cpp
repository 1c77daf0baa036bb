#include "document/filters/decode_filters.h"

#include <algorithm>
#include <utility>

#include "codec/filters/ascii85_decoder.h"
#include "codec/filters/ascii_hex_decoder.h"
#include "codec/filters/flate_decoder.h"
#include "codec/filters/lzw_decoder.h"
#include "codec/filters/run_length_decoder.h"
#include "document/filters/image_filters.h"
#include "document/security/crypto_handler.h"

namespace {

constexpr size_t kMaxPredictorRowSize = 16 << 20;

template <PiecewiseDecoder Decoder>
class DecoderFilter final : public CQX_DataFilter {
 public:
  template <class... Arguments>
  explicit DecoderFilter(Arguments... arguments) : decoder_(arguments...) {}

 private:
  size_t v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer& destination) override {
    const size_t start = destination.size();
    if (!destination.Resize(start + kBlockSize)) {
      Abort();
      return 0;
    }
    const DecodeProgress progress = decoder_.Decode(source, destination.Span().subspan(start));
    destination.Resize(start + progress.produced);
    SetHoldsOutput(progress.produced == kBlockSize);
    if (progress.produced < kBlockSize && decoder_.HasEnded())
      ReportEOF();
    return progress.consumed;
  }

  void v_FilterFinish(CQX_ByteBuffer& destination) override {
    if constexpr (requires { decoder_.Finish(); }) {
      decoder_.Finish();
      v_FilterIn({}, destination);
    }
  }

  bool v_HasLostData() const override {
    if constexpr (requires { decoder_.HasLostData(); })
      return decoder_.HasLostData();
    return false;
  }

  Decoder decoder_;
};

using VUZE_FlateFilter = DecoderFilter<FlateDecoder>;
using VUZE_LzwFilter = DecoderFilter<LzwDecoder>;
using VUZE_AsciiHexFilter = DecoderFilter<AsciiHexDecoder>;
using VUZE_Ascii85Filter = DecoderFilter<Ascii85Decoder>;
using VUZE_RunLenFilter = DecoderFilter<RunLengthDecoder>;

class VUZE_PredictorFilter final : public CQX_DataFilter {
 public:
  explicit VUZE_PredictorFilter(const PredictorParams& params) {
    if (params.RowSize() <= kMaxPredictorRowSize)
      decoder_ = PredictorRowDecoder::Create(params);
    if (!decoder_)
      Abort();
  }

 private:
  size_t v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer& destination) override {
    for (size_t used = 0; used < source.size();) {
      const std::span<uint8_t> row = decoder_->EncodedRow();
      const size_t count = std::min(row.size() - filled_, source.size() - used);
      std::copy_n(&source[used], count, &row[filled_]);
      used += count;
      filled_ = (filled_ + count) % row.size();
      if (filled_ == 0)
        destination.Append(decoder_->DecodeRow());
    }
    return source.size();
  }

  // A last row that is cut short yields what it has, as it does when the stream is decoded whole.
  void v_FilterFinish(CQX_ByteBuffer& destination) override {
    if (filled_ == 0)
      return;
    const std::span<uint8_t> missing = decoder_->EncodedRow().subspan(filled_);
    std::ranges::fill(missing, 0);
    const std::span<const uint8_t> row = decoder_->DecodeRow();
    destination.Append(row.first(row.size() - missing.size()));
  }

  std::optional<PredictorRowDecoder> decoder_;
  size_t filled_ = 0;
};

class VUZE_DecryptFilter final : public CQX_DataFilter {
 public:
  VUZE_DecryptFilter(VUZE_CryptoHandler& handler, ObjectId id) : handler_(handler), context_(handler.DecryptStart(id)) {
    if (!context_)
      Abort();
  }

 private:
  size_t v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer& destination) override {
    if (!handler_.DecryptStream(*context_, source, destination))
      Abort();
    return source.size();
  }

  void v_FilterFinish(CQX_ByteBuffer& destination) override {
    if (!handler_.DecryptFinish(*context_, destination))
      Abort();
  }

  VUZE_CryptoHandler& handler_;
  const std::unique_ptr<CryptContext> context_;
};

// Stands for filters that cannot be run as they are described.
class UnusableFilter final : public CQX_DataFilter {
 public:
  UnusableFilter() { Abort(); }

 private:
  size_t v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer&) override { return source.size(); }
};

std::unique_ptr<CQX_DataFilter> WithPredictor(std::unique_ptr<CQX_DataFilter> filter, const VUZE_Dictionary* params) {
  const std::optional<PredictorParams> predictor = PDF_ReadPredictorParams(params);
  if (!predictor)
    return std::make_unique<UnusableFilter>();
  if (predictor->IsTiff() || predictor->IsPng())
    filter->SetDestFilter(std::make_unique<VUZE_PredictorFilter>(*predictor));
  return filter;
}

}  // namespace

std::unique_ptr<CQX_DataFilter> PDF_CreateDecodeFilter(const FilterEntry& filter, int width, int height) {
  switch (filter.kind) {
    case FilterKind::Flate:
      return WithPredictor(std::make_unique<VUZE_FlateFilter>(), filter.params);
    case FilterKind::Lzw:
      return WithPredictor(std::make_unique<VUZE_LzwFilter>(PDF_ReadEarlyChange(filter.params)), filter.params);
    case FilterKind::Ascii85:
      return std::make_unique<VUZE_Ascii85Filter>(Ascii85Decoder::OnStrayByte::Skip);
    case FilterKind::AsciiHex:
      return std::make_unique<VUZE_AsciiHexFilter>(AsciiHexDecoder::OnStrayByte::End);
    case FilterKind::RunLength:
      return std::make_unique<VUZE_RunLenFilter>();
    case FilterKind::Fax:
      return std::make_unique<VUZE_FaxFilter>(PDF_ReadFaxParams(filter.params), width, height);
    case FilterKind::Jpeg:
      return std::make_unique<VUZE_JpegFilter>();
    case FilterKind::Crypt:
    case FilterKind::Other:
      break;
  }
  return nullptr;
}

std::unique_ptr<CQX_DataFilter> PDF_BuildDecodeChain(const VUZE_Dictionary& dictionary) {
  const std::optional<FilterList> filters = PDF_GetFilterList(dictionary);
  if (!filters)
    return std::make_unique<UnusableFilter>();
  std::unique_ptr<CQX_DataFilter> chain;
  for (const FilterEntry& filter : *filters) {
    auto stage = PDF_CreateDecodeFilter(filter, dictionary.GetInteger("Width"), dictionary.GetInteger("Height"));
    if (chain) {
      chain->SetDestFilter(std::move(stage));
    } else {
      chain = std::move(stage);
    }
  }
  return chain;
}

std::unique_ptr<CQX_DataFilter> PDF_CreateDecryptFilter(VUZE_CryptoHandler& handler, ObjectId id) {
  return std::make_unique<VUZE_DecryptFilter>(handler, id);
}
