#pragma once

#include <optional>

#include "codec/filters/fax_row_decoder.h"
#include "codec/jpeg/jpeg_module.h"
#include "document/filters/data_filter.h"

// A stage whose decoder makes whole rows, and may have to see the same bytes again when a row is not complete.
class RowFilter : public CQX_DataFilter {
 protected:
  enum class Step { Row, NeedInput, End };

  // Appends at most one row, and takes the bytes it has done with off the front of `input`.
  virtual Step DecodeRow(std::span<const uint8_t>& input, bool input_is_complete, CQX_ByteBuffer& destination) = 0;

 private:
  size_t v_FilterIn(std::span<const uint8_t> source, CQX_ByteBuffer& destination) final;
  void v_FilterFinish(CQX_ByteBuffer& destination) final;

  CQX_ByteBuffer leftover_;
  size_t used_ = 0;
  bool needs_input_ = true;
  bool input_is_complete_ = false;
};

class VUZE_FaxFilter final : public RowFilter {
 public:
  // The image's size stands in for parameters of 0.
  VUZE_FaxFilter(FaxParams params, int width, int height);

 private:
  Step DecodeRow(std::span<const uint8_t>& input, bool input_is_complete, CQX_ByteBuffer& destination) override;

  std::optional<FaxRowDecoder> decoder_;
  // Into the first byte of the input.
  size_t bit_position_ = 0;
  // Below 1 when the height is unknown.
  int64_t rows_left_;
};

class VUZE_JpegFilter final : public RowFilter {
 public:
  VUZE_JpegFilter();

 private:
  Step DecodeRow(std::span<const uint8_t>& input, bool input_is_complete, CQX_ByteBuffer& destination) override;
  Step ReadNextRow(CQX_ByteBuffer& destination);

  ICodec_JpegModule* module_ = nullptr;
  JpegOperations::ContextPtr context_;
  // Empty until the header has been read.
  HeapBytes row_;
  bool started_ = false;
  int rows_left_ = 0;
};
