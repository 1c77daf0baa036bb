/*
 * Drives a codec module step by step, supplying more of the file whenever a step asks for input.
 * PieceFeeder tracks the range from start_ to end_ that was last handed over; Feed moves it
 * forward, and Seek, called from the module's callbacks, repositions its end. The GIF and BMP
 * feeders are themselves the receivers given to the module's context, and they record headers,
 * frames and rows for the tests.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "codec/bmp/bmp_module.h"
#include "codec/gif/gif_module.h"

// Callers of the GIF and BMP modules that hand over a file in pieces of a chosen size.
namespace test {

template <class Module, class Receiver>
class PieceFeeder : public Receiver {
 public:
  // The module is held by reference and must outlive the feeder. The context is created before
  // file_ and piece_size_ are set.
  PieceFeeder(Module& module, std::span<const uint8_t> file, size_t piece_size = UINT32_MAX)
      : module_(module), context_(module.CreateContext(*this)), file_(file), piece_size_(piece_size) {}

 protected:
  // Repeats the step while it asks for input, the last time with nothing new.
  template <class Step>
  ProgressiveStatus Feed(Step step) {
    // The first try adds no input, since what the module still holds may be enough.
    ProgressiveStatus status = step();
    for (bool has_more = true; status == ProgressiveStatus::NeedInput && has_more; status = step()) {
      // Checked before end_ moves, so one more round follows the last piece. With 10 bytes and
      // pieces of 4, end_ becomes 4, 8, 10 and 10 again.
      has_more = end_ < file_.size();
      // Bytes the module has not consumed are handed over again before the new ones: with end_ at
      // 8 and 3 bytes remaining, the next piece starts at 5.
      start_ = end_ - module_.GetRemainingInput(*context_).size();
      end_ = std::min(end_ + piece_size_, file_.size());
      module_.SetInput(*context_, file_.subspan(start_, end_ - start_));
    }
    return status;
  }

  // A position equal to the file's size is accepted; one beyond it is clamped and reported as
  // false.
  bool Seek(uint64_t position) {
    end_ = std::min<uint64_t>(position, file_.size());
    return end_ == position;
  }

  Module& module_;
  const typename Module::ContextPtr context_;
  size_t start_ = 0;

 private:
  const std::span<const uint8_t> file_;
  const size_t piece_size_;
  size_t end_ = 0;
};

// Holds its own copy of the row's bytes, which stays valid after the callback.
struct DeliveredRow {
  bool operator==(const DeliveredRow&) const = default;

  uint32_t number;
  std::vector<uint8_t> bytes;
};

class GifFeeder final : public PieceFeeder<ICodec_GifModule, GifReceiver> {
 public:
  using PieceFeeder::PieceFeeder;

  ProgressiveStatus Scan() {
    const ProgressiveStatus status = Feed([&] { return module_.ReadHeader(*context_, header); });
    return status == ProgressiveStatus::Done ? Feed([&] { return module_.ScanFrames(*context_, frame_count); })
                                             : status;
  }
  ProgressiveStatus Decode(size_t number, CQX_DIBAttribute* attribute = nullptr) {
    // Leaves in rows just what this call delivers.
    rows.clear();
    return Feed([&] { return module_.DecodeFrame(*context_, number, attribute); });
  }
  bool HasTransparency(size_t number) const { return module_.HasTransparency(*context_, number); }

  GifHeader header;
  size_t frame_count = 0;
  GifFrame frame;
  std::vector<DeliveredRow> rows;
  // A larger frame is refused.
  int64_t max_pixels = int64_t{1} << 28;

 private:
  uint64_t GetInputPosition() override { return start_; }
  // Each call adds a buffer and none is removed, so earlier spans stay valid while the feeder
  // lives.
  std::span<uint8_t> GetPaletteBuffer(size_t, size_t size) override { return palettes_.emplace_back(size); }
  bool OnFrameStart(const GifFrame& started) override {
    frame = started;
    // Widening to 64 bits comes before the multiplication, so large sides do not overflow. The
    // seek is tried only for a frame of accepted size.
    return int64_t{frame.rect.Width()} * frame.rect.Height() <= max_pixels && Seek(frame.data_position);
  }
  void OnRow(uint32_t row, std::span<const uint8_t> bytes) override {
    rows.push_back({row, {bytes.begin(), bytes.end()}});
  }

  std::deque<std::vector<uint8_t>> palettes_;
};

class BmpFeeder final : public PieceFeeder<ICodec_BmpModule, BmpReceiver> {
 public:
  using PieceFeeder::PieceFeeder;

  ProgressiveStatus ReadHeader(CQX_DIBAttribute* attribute = nullptr) {
    return Feed([&] { return module_.ReadHeader(*context_, header, attribute); });
  }
  ProgressiveStatus Decode() {
    return Feed([&] { return module_.DecodeImage(*context_); });
  }

  BmpHeader header;
  // Rows add up over repeated calls of Decode, which does not clear them.
  std::vector<DeliveredRow> rows;

 private:
  bool SeekInput(uint32_t offset) override { return Seek(offset); }
  void OnRow(uint32_t row, std::span<const uint8_t> bytes) override {
    rows.push_back({row, {bytes.begin(), bytes.end()}});
  }
};

}  // namespace test
