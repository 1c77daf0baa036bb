/*
 * Encodes run-length data and decodes it into image rows, from memory or from a file. The scanline
 * decoder feeds its current block to a RunLengthDecoder until a row is full, fetching file blocks
 * as needed; block_offset_ and the decoder's own state carry over from row to row. ASCII85
 * encoding is handed on to the shared encoder.
 */
#include "codec/filters/basic_module.h"

#include <algorithm>

#include "codec/filters/ascii85_encoder.h"
#include "codec/filters/run_length_decoder.h"
#include "core/io/stream.h"

namespace {

constexpr size_t kFileBlockSize = 20480;

// Decodes from memory, which then is its only block, or from a file.
class CCodec_RLScanlineDecoder final : public CCodec_ScanlineDecoder {
 public:
  CCodec_RLScanlineDecoder(std::span<const uint8_t> memory, IQX_FileRead* file, const ScanlineFormat& format)
      : CCodec_ScanlineDecoder(format), file_(file), block_(memory) {
    down_scale_ = 1;
  }

  [[nodiscard]] bool Initialize() {
    pitch_ = format_.AlignedPitch().ValueOr(0);
    // Only a file needs the block buffer; memory is decoded in place.
    return pitch_ > 0 && row_.Allocate(pitch_) && (!file_ || file_buffer_.AllocateUninitialized(kFileBlockSize));
  }

  uint32_t GetConsumedBytes() const override { return static_cast<uint32_t>(block_offset_); }

 private:
  bool Rewind() override {
    decoder_ = {};
    // Dropping the block makes the next row read the file from its start, while a memory block is
    // kept and merely reread from offset 0.
    if (file_)
      block_ = {};
    block_offset_ = 0;
    file_position_ = 0;
    past_end_marker_ = false;
    return true;
  }

  std::span<const uint8_t> ReadNextLine() override {
    // Memory gives no more rows after the end marker, whereas a file goes on giving zero rows.
    if (past_end_marker_ && !file_)
      return {};
    std::span<uint8_t> missing = row_.Span().first(format_.RowSize().Value());
    // A row may span several blocks and a run may cross a block border, so `missing` shrinks with
    // each piece while decoder_ remembers the open run.
    do {
      const DecodeProgress progress = decoder_.Decode(block_.subspan(block_offset_), missing);
      block_offset_ += progress.consumed;
      missing = missing.subspan(progress.produced);
    } while (!missing.empty() && !decoder_.HasEnded() && ReadNextBlock());
    if (!missing.empty())
      NoteFilledInRow();
    std::fill(missing.begin(), missing.end(), uint8_t{0});
    // Set only when the marker left this row incomplete. This row is still returned, filled with
    // zeros, and the next call sees the flag. Memory that runs out without a marker never sets it.
    past_end_marker_ = decoder_.HasEnded() && !missing.empty();
    return row_;
  }

  bool ReadNextBlock() {
    // Without a file the size is 0, which ends the method before file_ is used. The last block may
    // be shorter than the buffer.
    const int64_t size = file_ ? std::min<int64_t>(kFileBlockSize, file_->GetSize() - file_position_) : 0;
    if (size <= 0 || !file_->ReadBlock(file_buffer_.data(), file_position_, static_cast<size_t>(size)))
      return false;
    file_position_ += size;
    block_ = file_buffer_.Span().first(static_cast<size_t>(size));
    block_offset_ = 0;
    return true;
  }

  // Not owned; null when decoding from memory.
  IQX_FileRead* const file_;
  int64_t file_position_ = 0;
  HeapBytes file_buffer_;
  std::span<const uint8_t> block_;
  // Counts within block_, so it returns to 0 with each new block.
  size_t block_offset_ = 0;
  RunLengthDecoder decoder_;
  bool past_end_marker_ = false;
  HeapBytes row_;
};

}  // namespace

std::optional<HeapBytes> CCodec_BasicModule::RunLengthEncode(std::span<const uint8_t> source) {
  // At worst every three bytes are a literal of one and a repeat of two, which take four.
  HeapBytes encoded;
  // The extra 4 bytes cover a remainder of one or two bytes and the end marker: 5 bytes reserve 8,
  // which "abbcd" fills with 2 + 2 + 3 + 1.
  if (!encoded.AllocateUninitialized(CQX_CheckedUInt32(source.size() / 3 + 1) * 4))
    return std::nullopt;
  uint8_t* out = encoded.data();
  while (!source.empty()) {
    const std::span<const uint8_t> ahead = source.first(std::min(source.size(), RunLengthDecoder::kMaxRun));
    // The distance to the first equal pair is the length of the literal; without a pair it is all
    // of `ahead`. For "abbb" it is 1, so 'a' goes out as a literal and the next round starts at
    // the pair with a count of 0. A repeat therefore has at least two bytes.
    size_t count = std::adjacent_find(ahead.begin(), ahead.end()) - ahead.begin();
    if (count > 0) {
      *out++ = static_cast<uint8_t>(count - 1);
      out = std::copy_n(ahead.begin(), count, out);
    } else {
      count = std::find_if(ahead.begin(), ahead.end(), [&](uint8_t byte) { return byte != ahead[0]; }) - ahead.begin();
      *out++ = static_cast<uint8_t>(RunLengthDecoder::kRepeatBase - count);
      *out++ = ahead[0];
    }
    source = source.subspan(count);
  }
  *out++ = RunLengthDecoder::kEndOfData;
  encoded.Truncate(out - encoded.data());
  return encoded;
}

std::optional<HeapBytes> CCodec_BasicModule::A85Encode(std::span<const uint8_t> source) {
  return EncodeAscii85(source, Ascii85Layout::Wrapped);
}

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_BasicModule::CreateRunLengthDecoder(IQX_FileRead& file,
                                                                                   const ScanlineFormat& format) {
  return CreateInitialized<CCodec_RLScanlineDecoder>(std::span<const uint8_t>(), &file, format);
}

std::unique_ptr<ICodec_ScanlineDecoder> CCodec_BasicModule::CreateRunLengthDecoderFromMemory(
    std::span<const uint8_t> source, const ScanlineFormat& format) {
  // The bits of all rows are summed before rounding up: 10 by 3 pixels of 1 bit need (30 + 7) / 8
  // = 4 bytes.
  const CheckedSize needed =
      (CheckedSize(format.width) * format.height * format.components * format.bits_per_component + 7) / 8;
  const uint64_t announced = RunLengthDecoder::AnnouncedSize(source);
  if (!needed.IsValid() || announced < needed.Value() || announced > UINT32_MAX)
    return nullptr;
  return CreateInitialized<CCodec_RLScanlineDecoder>(source, nullptr, format);
}
