/*
 * Declares a GIF decoder that takes its input in blocks and can stop whenever a block runs out.
 * After NeedInput, the caller passes the next block to SetInput() and repeats the same call.
 * ReadHeader() comes first, then ScanFrames(), whose records DecodeFrame() needs. Starting a frame
 * finishes the scan for good.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codec/gif/gif_lzw_decoder.h"
#include "codec/gif/gif_module.h"
#include "core/containers/byte_buffer.h"

// The state of one GIF decoding; see ICodec_GifModule. A failure's message goes to the module's `error_text`.
class CCodec_GifDecompressor : public CQX_Object {
 public:
  CCodec_GifDecompressor(GifReceiver& receiver, const char*& error_text)
      : receiver_(receiver), error_text_(error_text) {}

  void SetInput(std::span<const uint8_t> block);
  std::span<const uint8_t> RemainingInput() const { return input_.Remaining(); }
  ProgressiveStatus ReadHeader(GifHeader& header);
  ProgressiveStatus ScanFrames();
  size_t FrameCount() const { return frames_.size(); }
  ProgressiveStatus DecodeFrame(size_t number);
  void Describe(size_t number, CQX_DIBAttribute& attribute) const;
  bool HasTransparency(size_t number) const;

 private:
  // Comment and SkippedData both walk sub-blocks; only Comment keeps the bytes.
  enum class ScanState { Block, Comment, SkippedData, Finished };

  struct FrameRecord {
    GifFrame frame;
    uint8_t root_bits = 0;
  };

  // Where the decoding of a frame stands.
  struct Cursor {
    size_t frame = 0;
    uint32_t height = 0;
    bool is_interlaced = false;
    uint32_t row = 0;
    size_t pass = 0;
    // Pixels of the current row already decoded, kept when a sub-block ends inside a row.
    size_t filled = 0;
    bool has_data = false;
  };

  ProgressiveStatus Fail(const char* message);
  ProgressiveStatus ScanBlock();
  ProgressiveStatus ScanExtension(ByteReader& unit);
  ProgressiveStatus ScanImageDescriptor(ByteReader& unit);
  ProgressiveStatus ScanSubBlock();

  ProgressiveStatus StartFrame(size_t number);
  ProgressiveStatus DecodeSubBlocks();
  // Nothing when the frame goes on.
  std::optional<ProgressiveStatus> DecodeSubBlock(std::span<const uint8_t> data);
  bool HasRowsLeft() const { return !row_.empty() && cursor_->row < cursor_->height; }
  void DeliverRow();

  GifReceiver& receiver_;
  const char*& error_text_;
  InputWindow input_;
  bool input_has_ended_ = false;

  GifHeader header_;
  std::vector<uint8_t> global_palette_;
  uint8_t pixel_aspect_ratio_ = 0;
  ScanState scan_state_ = ScanState::Block;
  // From the last control block, until the next image or plain text uses it up.
  GifFrameControl pending_control_;
  CQX_ByteBuffer comment_;
  std::vector<FrameRecord> frames_;

  // Set only while a frame is being decoded or waits for more input.
  std::optional<Cursor> cursor_;
  HeapBytes row_;
  CCodec_GifLzwDecoder lzw_;
};
