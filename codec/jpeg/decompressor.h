#pragma once

#include <cstdint>
#include <span>

#include "codec/jpeg/error_trap.h"
#include "codec/jpeg/jpeg_module.h"

namespace jpeg {

// The data from its first start-of-image marker on, or all of it when it has none.
std::span<const uint8_t> SkipToStartOfImage(std::span<const uint8_t> data);

// One pass of libjpeg over one image. After an error every step fails.
class Decompressor : public JpegContext, public CQX_Object {
 public:
  enum class Source {
    // One Input holds all there is.
    Whole,
    // The same, and an end-of-image marker is supplied after it.
    WholeWithEndMarker,
    Pieces,
  };

  explicit Decompressor(Source source);
  ~Decompressor();
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  bool HasFailed() const { return failed_; }
  // libjpeg's code of the error.
  int ErrorCode() const { return errors_.msg_code; }
  // Whether a row read so far was filled in, in part, for want of data.
  bool HasFilledInRows() const { return errors_.HasFilledIn(); }

  void Input(std::span<const uint8_t> data);
  std::span<const uint8_t> UnreadInput() const;

  // The markers are kept for ReadIccProfile and for the attribute record.
  JpegHeaderStatus ReadHeader(bool keep_icc_profile = false, CQX_DIBAttribute* attribute = nullptr);
  // Between the header and the start, the decoding options may be changed here.
  jpeg_decompress_struct& Info() { return info_; }
  JpegImageInfo ImageInfo() const;
  // Empty when there is no complete profile.
  HeapBytes ReadIccProfile();

  [[nodiscard]] bool Start(int down_scale);
  [[nodiscard]] bool ReadRow(std::span<uint8_t> row);

 private:
  static Decompressor& Of(j_decompress_ptr info) { return *static_cast<Decompressor*>(info->client_data); }
  static boolean FillInput(j_decompress_ptr info);
  static void SkipInput(j_decompress_ptr info, long count);

  template <class Step>
  bool Run(Step step);

  const Source source_kind_;
  ErrorTrap errors_;
  jpeg_source_mgr source_{};
  jpeg_progress_mgr progress_{};
  jpeg_decompress_struct info_{};
  size_t bytes_to_skip_ = 0;
  bool end_marker_supplied_ = false;
  bool failed_ = false;
};

}  // namespace jpeg
