#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "codec/scanline_decoder.h"
#include "core/io/stream.h"
#include "document/filters/stream_filter.h"

// Two ways to read an image's data without holding it in memory. The stream must neither change nor die meanwhile.

// Pulls rows through the stream's filters; going back starts them anew. A row that the data cuts short is filled with
// zeros, and one past the height is the last row.
class VUZE_StreamFilterScanlineDecoder final : public CCodec_ScanlineDecoder {
 public:
  VUZE_StreamFilterScanlineDecoder(const VUZE_Stream& stream, const ScanlineFormat& format)
      : CCodec_ScanlineDecoder(format), stream_(stream) {}

  // False also when the filters yield nothing at all.
  [[nodiscard]] bool Initialize();
  uint32_t GetConsumedBytes() const override { return static_cast<uint32_t>(filter_->GetSourcePosition()); }

 private:
  bool Rewind() override;
  std::span<const uint8_t> ReadNextLine() override;

  const VUZE_Stream& stream_;
  std::unique_ptr<VUZE_StreamFilter> filter_;
  HeapBytes row_;
  int rows_read_ = 0;
};

// The decrypted but undecoded bytes of a stream whose data lies in a file; empty for any other stream. The size is
// that of the stored data, which decryption may not reach.
class VUZE_FilebasedStreamFilter final : public IQX_FileRead, public CQX_Object {
 public:
  explicit VUZE_FilebasedStreamFilter(const VUZE_Stream& stream);

  void Release() override { delete this; }
  bool IsEOF() override { return position_ >= GetSize(); }
  int64_t GetPosition() override { return position_; }
  int64_t GetSize() override { return stream_.IsInMemory() ? 0 : stream_.GetRawSize(); }
  int64_t SetPosition(int64_t position) override;
  size_t ReadBlock(void* buffer, size_t size) override;
  // True when anything was read; what the data lacks is filled with zeros.
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override;

 private:
  void Restart();

  const VUZE_Stream& stream_;
  std::unique_ptr<VUZE_StreamFilter> filter_;
  int64_t position_ = 0;
};
