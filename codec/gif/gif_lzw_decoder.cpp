/*
 * Turns GIF's LZW codes into pixel bytes, stopping whenever input or output runs out. Decode()
 * gathers bits into a code, Expand() stacks its string last byte first, and the loop pops it into
 * the output. Bits and stack stay in members, so the next call goes on mid-code or mid-string.
 */
#include "codec/gif/gif_lzw_decoder.h"

void CCodec_GifLzwDecoder::Reset(int root_bits) {
  root_bits_ = root_bits;
  bits_ = 0;
  bit_count_ = 0;
  stack_size_ = 0;
  ClearTable();
}

void CCodec_GifLzwDecoder::ClearTable() {
  code_bits_ = root_bits_ + 1;
  next_code_ = EndCode() + 1;
  // The first code after a clear has no predecessor, so it adds no entry.
  previous_code_ = kNoCode;
}

CCodec_GifLzwDecoder::Result CCodec_GifLzwDecoder::Decode(std::span<const uint8_t>& input, std::span<uint8_t>& output) {
  while (true) {
    for (; stack_size_ > 0 && !output.empty(); output = output.subspan(1))
      output.front() = stack_[--stack_size_];
    if (output.empty())
      return Result::OutputFull;
    for (; bit_count_ < code_bits_; bit_count_ += 8, input = input.subspan(1)) {
      if (input.empty())
        return Result::InputUsedUp;
      bits_ |= uint32_t{input.front()} << bit_count_;
    }
    const auto code = static_cast<uint16_t>(bits_ & ((1u << code_bits_) - 1));
    bits_ >>= code_bits_;
    bit_count_ -= code_bits_;
    if (code == EndCode())
      return Result::EndCode;
    if (code == ClearCode())
      ClearTable();
    else if (!Expand(code))
      return Result::Error;
  }
}

bool CCodec_GifLzwDecoder::Expand(uint16_t code) {
  if (code < next_code_) {
    StackString(code);
    if (previous_code_ != kNoCode)
      AddEntry();
  } else if (previous_code_ != kNoCode) {
    // The code is the one about to be defined: the previous string and its own first byte.
    code = next_code_;
    // Here first_byte_ still belongs to the previous string, so the entry must be added before
    // stacking.
    AddEntry();
    StackString(code);
  } else {
    return false;
  }
  previous_code_ = code;
  return true;
}

void CCodec_GifLzwDecoder::AddEntry() {
  if (next_code_ == kTableSize)
    return;
  table_[next_code_++] = {previous_code_, first_byte_};
  // With 2 root bits, codes start at 3 bits; once entry 7 is added, next_code_ is 8 and codes grow
  // to 4.
  if (next_code_ == 1 << code_bits_ && code_bits_ < kMaxCodeBits)
    ++code_bits_;
}

void CCodec_GifLzwDecoder::StackString(uint16_t code) {
  for (; code > EndCode(); code = table_[code].prefix)
    stack_[stack_size_++] = table_[code].suffix;
  first_byte_ = static_cast<uint8_t>(code);
  stack_[stack_size_++] = first_byte_;
}
