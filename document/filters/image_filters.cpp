#include "document/filters/image_filters.h"

#include <algorithm>

#include "document/module_manager.h"

namespace {

constexpr int kMaxFaxColumns = 1 << 20;

}  // namespace

size_t RowFilter::v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer& destination) {
  const size_t taken = needs_input_ ? source.size() : 0;
  if (taken != 0) {
    leftover_.Delete(0, static_cast<int>(used_));
    used_ = 0;
    if (!leftover_.Append(source))
      Abort();
  }
  std::span<const uint8_t> input = leftover_.Span().subspan(used_);
  const size_t limit = destination.size() + kBlockSize;
  Step step = Step::Row;
  while (step == Step::Row && destination.Ok() && destination.size() < limit)
    step = DecodeRow(input, input_is_complete_, destination);

  used_ = leftover_.size() - input.size();
  needs_input_ = step == Step::NeedInput;
  SetHoldsOutput(step == Step::Row);
  if (step == Step::End)
    ReportEOF(input.size());
  return taken;
}

void RowFilter::v_FilterFinish(CQX_ByteBuffer& destination) {
  input_is_complete_ = true;
  v_FilterIn({}, destination);
}

VUZE_FaxFilter::VUZE_FaxFilter(FaxParams params, int width, int height)
    : rows_left_(params.rows != 0 ? params.rows : height) {
  if (params.columns == 0)
    params.columns = width;
  if (params.columns <= kMaxFaxColumns)
    decoder_ = FaxRowDecoder::Create(params);
  if (!decoder_)
    Abort();
}

RowFilter::Step VUZE_FaxFilter::DecodeRow(std::span<const uint8_t>& input, bool input_is_complete,
                                          CQX_ByteBuffer& destination) {
  const FaxRowDecoder::Status status = decoder_->DecodeRow(input, bit_position_, input_is_complete);
  if (status == FaxRowDecoder::Status::NeedInput)
    return Step::NeedInput;
  if (status == FaxRowDecoder::Status::Row)
    destination.Append(decoder_->Row());

  const bool ends = status != FaxRowDecoder::Status::Row || --rows_left_ == 0;
  input = input.subspan(std::min(input.size(), (bit_position_ + (ends ? 7 : 0)) / 8));
  bit_position_ %= 8;
  return ends ? Step::End : Step::Row;
}

VUZE_JpegFilter::VUZE_JpegFilter() {
  if (const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get())
    module_ = manager->GetJpegModule();
  if (module_)
    context_ = module_->Start();
  if (!context_)
    Abort();
}

RowFilter::Step VUZE_JpegFilter::DecodeRow(std::span<const uint8_t>& input, bool /*input_is_complete*/,
                                           CQX_ByteBuffer& destination) {
  module_->Input(*context_, input);
  const Step step = ReadNextRow(destination);
  input = input.last(std::min(input.size(), module_->GetAvailInput(*context_).size()));
  return step;
}

RowFilter::Step VUZE_JpegFilter::ReadNextRow(CQX_ByteBuffer& destination) {
  if (row_.empty()) {
    JpegImageInfo info;
    const JpegHeaderStatus status = module_->ReadHeader(*context_, info);
    if (status == JpegHeaderStatus::NeedInput)
      return Step::NeedInput;
    if (status == JpegHeaderStatus::Error || !row_.Allocate(CheckedSize(info.width) * info.components) || row_.empty())
      return Step::End;
    rows_left_ = info.height;
  }
  started_ = started_ || module_->StartScanline(*context_, /*down_scale=*/1);
  if (!started_ || !module_->ReadScanline(*context_, row_.Span()))
    return Step::NeedInput;
  destination.Append(row_.Span());
  return --rows_left_ > 0 ? Step::Row : Step::End;
}
