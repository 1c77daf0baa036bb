/*
 * Finds the frames of a GIF and decodes them row by row from input that arrives in blocks. Each
 * step reads one unit through a ByteReader; when Commit() fails, it returns NeedInput and reads
 * the unit again from its start next time. ScanFrames() walks the blocks by scan_state_ and fills
 * frames_, while a control block waits in pending_control_ for its image. DecodeFrame() takes a
 * record from frames_, feeds its sub-blocks to lzw_ and hands the rows to the receiver, with
 * cursor_ holding the place between calls.
 */
#include "codec/gif/gif_decompressor.h"

#include <algorithm>
#include <utility>

#include "codec/dib_attribute.h"

using enum ProgressiveStatus;

namespace {

constexpr uint8_t kExtensionIntroducer = '!';
constexpr uint8_t kImageSeparator = ',';
constexpr uint8_t kTrailer = ';';
constexpr uint8_t kPlainTextLabel = 0x01;
constexpr uint8_t kGraphicControlLabel = 0xF9;
constexpr uint8_t kCommentLabel = 0xFE;
constexpr uint8_t kHasPaletteFlag = 0x80;
constexpr uint8_t kInterlaceFlag = 0x40;
constexpr size_t kSignatureSize = 6;
// Each pass after the first starts at half its step.
constexpr uint32_t kInterlaceSteps[] = {8, 8, 4, 2};

constexpr char kOutOfMemory[] = "Out Of Memory";
constexpr char kBadImageData[] = "Decode Image Data Error";

std::span<const uint8_t> ReadPalette(ByteReader& unit, uint8_t flags) {
  // Low bits n stand for 2^(n + 1) colors of 3 bytes: 7 gives 256 colors, 768 bytes.
  return unit.Bytes(flags & kHasPaletteFlag ? size_t{3} * (2 << (flags & 7)) : 0);
}

GifFrameControl ReadControl(ByteReader& unit) {
  // The skipped byte is the block's size. Flags of 0x09 give a transparent index, as bit 0 is set,
  // and a last field of 9 >> 2 & 7 = 2. The block's terminator is left for ScanSubBlock().
  unit.Skip(1);
  const uint8_t flags = unit.U8();
  const uint16_t delay = unit.U16LE();
  const uint8_t index = unit.U8();
  return {delay, (flags & 2) != 0, flags & 1 ? std::optional(index) : std::nullopt,
          static_cast<uint8_t>(flags >> 2 & 7)};
}

// The comment may hold an author and a time, each behind a byte with its length.
void ReadAuthorAndTime(std::span<const uint8_t> comment, CQX_DIBAttribute& attribute) {
  constexpr size_t kFixedSize = CQX_DIBAttribute::kTimeSize + 2;
  if (comment.size() < kFixedSize)
    return;
  ByteReader reader(comment);
  const auto read_text = [&reader](size_t size) {
    const std::span<const uint8_t> text = reader.Bytes(size);
    return CQX_ByteStringView(text.data(), text.size());
  };
  const size_t length = reader.U8();
  // A length that cannot fit in the comment is replaced by all that the two length bytes and the
  // time leave over.
  attribute.author = read_text(length < comment.size() ? length : comment.size() - kFixedSize);
  if (reader.U8() == CQX_DIBAttribute::kTimeSize && reader.Remaining() >= CQX_DIBAttribute::kTimeSize)
    attribute.SetTimeText(read_text(CQX_DIBAttribute::kTimeSize));
}

}  // namespace

ProgressiveStatus CCodec_GifDecompressor::Fail(const char* message) {
  error_text_ = message;
  return Error;
}

void CCodec_GifDecompressor::SetInput(std::span<const uint8_t> block) {
  input_.Set(block);
  input_has_ended_ = block.empty();
}

ProgressiveStatus CCodec_GifDecompressor::ReadHeader(GifHeader& header) {
  ByteReader unit = input_.StartUnit();
  const std::span<const uint8_t> signature = unit.Bytes(kSignatureSize);
  // The signature is checked as soon as its six bytes are there, so other data fails without
  // waiting for a whole header.
  if (unit.Ok() && (QxMemCompare(signature.data(), "GIF8", 4) != 0 || signature.back() != 'a'))
    return Fail("Not A Gif Image");
  const uint32_t width = unit.U16LE();
  const uint32_t height = unit.U16LE();
  const uint8_t flags = unit.U8();
  const uint8_t background_index = unit.U8();
  pixel_aspect_ratio_ = unit.U8();
  const std::span<const uint8_t> palette = ReadPalette(unit, flags);
  if (!input_.Commit(unit))
    return NeedInput;
  global_palette_.assign(palette.begin(), palette.end());
  header = header_ = {width, height, global_palette_, background_index};
  return Done;
}

ProgressiveStatus CCodec_GifDecompressor::ScanFrames() {
  while (scan_state_ != ScanState::Finished) {
    const ProgressiveStatus status = scan_state_ == ScanState::Block ? ScanBlock() : ScanSubBlock();
    if (status != Done)
      return status;
  }
  return Done;
}

ProgressiveStatus CCodec_GifDecompressor::ScanBlock() {
  ByteReader unit = input_.StartUnit();
  // The end of input counts as a trailer, so a file without one still finishes. A byte that is no
  // known introducer is consumed with the state unchanged, which skips stray bytes one at a time.
  const uint8_t introducer = input_has_ended_ ? kTrailer : unit.U8();
  if (introducer == kExtensionIntroducer)
    return ScanExtension(unit);
  if (introducer == kImageSeparator)
    return ScanImageDescriptor(unit);
  if (introducer == kTrailer)
    scan_state_ = ScanState::Finished;
  return input_.Commit(unit) ? Done : NeedInput;
}

ProgressiveStatus CCodec_GifDecompressor::ScanExtension(ByteReader& unit) {
  const uint8_t label = unit.U8();
  const GifFrameControl control = label == kGraphicControlLabel ? ReadControl(unit) : GifFrameControl();
  if (!input_.Commit(unit))
    return NeedInput;
  // Plain text is not drawn, but it uses up the control block before it.
  if (label == kGraphicControlLabel || label == kPlainTextLabel)
    pending_control_ = control;
  if (label == kCommentLabel)
    comment_.Clear();
  scan_state_ = label == kCommentLabel ? ScanState::Comment : ScanState::SkippedData;
  return Done;
}

ProgressiveStatus CCodec_GifDecompressor::ScanImageDescriptor(ByteReader& unit) {
  if (header_.width == 0 || header_.height == 0)
    return Fail("No Image Header Info");
  const int left = unit.U16LE();
  const int top = unit.U16LE();
  const int right = left + unit.U16LE();
  const int bottom = top + unit.U16LE();
  const uint8_t flags = unit.U8();
  const std::span<const uint8_t> palette = ReadPalette(unit, flags);
  // Stored unchecked: a bad value fails the decoding of this frame, not the scan.
  const uint8_t root_bits = unit.U8();
  if (!input_.Commit(unit))
    return NeedInput;
  // Set before the check below, so that the data of a dropped image is skipped too. The exchange
  // likewise uses up the control block, so it cannot reach the next image.
  scan_state_ = ScanState::SkippedData;
  const GifFrameControl control = std::exchange(pending_control_, {});
  // An image reaching beyond the screen gets no record, so frame numbers count only the kept ones.
  if (std::cmp_greater(right, header_.width) || std::cmp_greater(bottom, header_.height))
    return Done;

  const std::span<uint8_t> buffer =
      palette.empty() ? std::span<uint8_t>() : receiver_.GetPaletteBuffer(frames_.size(), palette.size());
  if (buffer.size() < palette.size())
    return Fail(kOutOfMemory);
  std::ranges::copy(palette, buffer.begin());
  // Taken after Commit(), the position is that of the first sub-block, just behind the root bits.
  const GifFrame frame{receiver_.GetInputPosition() + input_.Consumed(), CQX_RectI{left, top, right, bottom},
                       buffer.first(palette.size()), control, (flags & kInterlaceFlag) != 0};
  frames_.push_back({frame, root_bits});
  return Done;
}

ProgressiveStatus CCodec_GifDecompressor::ScanSubBlock() {
  ByteReader unit = input_.StartUnit();
  const std::span<const uint8_t> data = unit.Bytes(unit.U8());
  if (!input_.Commit(unit))
    return NeedInput;
  if (data.empty())
    scan_state_ = ScanState::Block;
  else if (scan_state_ == ScanState::Comment && !comment_.Append(data))
    return Fail(kOutOfMemory);
  return Done;
}

ProgressiveStatus CCodec_GifDecompressor::DecodeFrame(size_t number) {
  if (number >= frames_.size())
    return Error;
  // A cursor on the same frame means that an earlier call ran out of input, so decoding goes on
  // there; any other frame starts over.
  if ((!cursor_ || cursor_->frame != number) && StartFrame(number) == Error)
    return Error;
  const ProgressiveStatus status = DecodeSubBlocks();
  // Done and Error both drop the cursor, so another call decodes the frame from its start.
  if (status != NeedInput)
    cursor_.reset();
  return status;
}

ProgressiveStatus CCodec_GifDecompressor::StartFrame(size_t number) {
  const auto& [frame, root_bits] = frames_[number];
  cursor_.reset();
  if (root_bits < CCodec_GifLzwDecoder::kMinRootBits || root_bits > CCodec_GifLzwDecoder::kMaxRootBits)
    return Fail(kBadImageData);
  if (!row_.Allocate(frame.rect.Width()))
    return Fail(kOutOfMemory);
  // The input no longer stands where an unfinished scan left it.
  scan_state_ = ScanState::Finished;
  // Cleared before OnFrameStart(), so that input set during that call is kept.
  input_.Set({});
  if (!receiver_.OnFrameStart(frame))
    return Fail("Error Read Record Position Data");
  lzw_.Reset(root_bits);
  cursor_ = Cursor{number, static_cast<uint32_t>(frame.rect.Height()), frame.is_interlaced};
  return Done;
}

ProgressiveStatus CCodec_GifDecompressor::DecodeSubBlocks() {
  while (HasRowsLeft()) {
    ByteReader unit = input_.StartUnit();
    const std::span<const uint8_t> data = unit.Bytes(unit.U8());
    if (!input_.Commit(unit))
      return NeedInput;
    // A frame without any data is an error, but one whose sub-blocks end early has its missing
    // pixels filled with index 0 below.
    if (data.empty() && !cursor_->has_data)
      return Fail(kBadImageData);
    if (data.empty())
      break;
    cursor_->has_data = true;
    if (const std::optional<ProgressiveStatus> status = DecodeSubBlock(data))
      return *status;
  }
  while (HasRowsLeft()) {
    std::ranges::fill(row_.Span().subspan(cursor_->filled), 0);
    DeliverRow();
  }
  return Done;
}

std::optional<ProgressiveStatus> CCodec_GifDecompressor::DecodeSubBlock(std::span<const uint8_t> data) {
  using Result = CCodec_GifLzwDecoder::Result;
  // With rows of 10 pixels, a sub-block that holds 25 delivers two rows and leaves filled at 5,
  // where the next sub-block goes on.
  while (HasRowsLeft()) {
    std::span<uint8_t> room = row_.Span().subspan(cursor_->filled);
    const Result result = lzw_.Decode(data, room);
    cursor_->filled = row_.size() - room.size();
    if (result == Result::Error)
      return Fail(kBadImageData);
    if (result == Result::InputUsedUp)
      return std::nullopt;
    DeliverRow();
    if (result == Result::EndCode)
      break;
  }
  return Done;
}

// At height 10 an interlaced frame gets rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9. The loop
// may skip several passes: at height 1 all later ones start beyond the frame, and row stops at 1,
// which makes HasRowsLeft() false.
void CCodec_GifDecompressor::DeliverRow() {
  Cursor& cursor = *cursor_;
  receiver_.OnRow(cursor.row, row_);
  cursor.filled = 0;
  cursor.row += cursor.is_interlaced ? kInterlaceSteps[cursor.pass] : 1;
  while (cursor.is_interlaced && cursor.row >= cursor.height && cursor.pass + 1 < std::size(kInterlaceSteps))
    cursor.row = kInterlaceSteps[++cursor.pass] / 2;
}

// The caller must pass a number below FrameCount().
void CCodec_GifDecompressor::Describe(size_t number, CQX_DIBAttribute& attribute) const {
  attribute.frame_left = frames_[number].frame.rect.left;
  attribute.frame_top = frames_[number].frame.rect.top;
  attribute.pixel_aspect_ratio = pixel_aspect_ratio_;
  ReadAuthorAndTime(comment_.Span(), attribute);
}

bool CCodec_GifDecompressor::HasTransparency(size_t number) const {
  return number < frames_.size() && frames_[number].frame.control.transparent_index;
}
