/*
 * Wraps zlib's inflate and deflate streams and builds an in-memory writer on them. A start
 * function allocates and initializes a stream, QxFlateSetInput() hands it data, and each
 * decompress or compress call sets a fresh output and runs zlib once. The stream keeps its place
 * in the input between calls, so a caller repeats the call with new output until the status or the
 * input left says that it is done. FlateWriter runs that loop over a growing buffer.
 */
#include "codec/filters/zlib_stream.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <new>
#include <string_view>

#include "core/memory/memory.h"

// The header repeats these values by hand because it does not include zlib.h.
static_assert(kFlateOk == Z_OK && kFlateStreamEnd == Z_STREAM_END && kFlateNoProgress == Z_BUF_ERROR);

namespace {

// zlib counts in 32 bits, so a stream sees at most the first 4 GiB - 1 bytes of a span.
uInt ClampSize(size_t size) {
  return static_cast<uInt>(std::min<size_t>(size, UINT32_MAX));
}

FlateStream* AllocateStream(FlateAllocFunction allocate, FlateFreeFunction free) {
  void* block = allocate(nullptr, 1, sizeof(FlateStream));
  if (!block)
    return nullptr;
  // Zeroed fields leave the state pointer null, so the end functions may run on a stream whose
  // initialization failed.
  FlateStream* stream = new (block) FlateStream{};
  stream->zalloc = allocate;
  stream->zfree = free;
  return stream;
}

void SetOutput(FlateStream& stream, std::span<uint8_t> output) {
  stream.next_out = output.data();
  stream.avail_out = ClampSize(output.size());
}

}  // namespace

void* QxFlateAlloc(void*, unsigned items, unsigned size) {
  return QxMemAllocArray(items, size);
}

void QxFlateFree(void*, void* block) {
  QxMemFree(block);
}

InflateStreamPtr QxFlateDecompressStart(FlateAllocFunction allocate, FlateFreeFunction free) {
  InflateStreamPtr stream(AllocateStream(allocate, free));
  return stream && inflateInit(stream.get()) == Z_OK ? std::move(stream) : nullptr;
}

DeflateStreamPtr QxFlateCompressStart(FlateAllocFunction allocate, FlateFreeFunction free) {
  DeflateStreamPtr stream(AllocateStream(allocate, free));
  return stream && deflateInit(stream.get(), Z_DEFAULT_COMPRESSION) == Z_OK ? std::move(stream) : nullptr;
}

void QxFlateDecompressEnd(FlateStream* stream) {
  // zlib frees its own state through the stream's fields, so the stream itself goes last.
  inflateEnd(stream);
  stream->zfree(nullptr, stream);
}

void QxFlateCompressEnd(FlateStream* stream) {
  deflateEnd(stream);
  stream->zfree(nullptr, stream);
}

void QxFlateSetInput(FlateStream& stream, std::span<const uint8_t> data) {
  stream.next_in = data.data();
  stream.avail_in = ClampSize(data.size());
}

int QxFlateDecompress(FlateStream& stream, std::span<uint8_t> output) {
  SetOutput(stream, output);
  const int status = inflate(&stream, Z_SYNC_FLUSH);
  std::fill_n(stream.next_out, stream.avail_out, uint8_t{0});
  return status;
}

int QxFlateCompress(FlateStream& stream, std::span<uint8_t> output, size_t& written, bool finish) {
  SetOutput(stream, output);
  const int status = deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH);
  written = stream.next_out - output.data();
  return status;
}

std::optional<size_t> QxFlateCompressOnce(std::span<uint8_t> output, std::span<const uint8_t> source) {
  // Level n has room for 2^(n + 6) symbols. Clearing tables larger than the source costs more than compressing it.
  constexpr int kDefaultMemoryLevel = 8;
  // A source of 1000 bytes has bit width 10 and gets level 5, room for 2048 symbols; from 4096
  // bytes on it is level 8.
  const int memory_level = std::clamp(static_cast<int>(std::bit_width(source.size())) - 5, 1, kDefaultMemoryLevel);
  const DeflateStreamPtr stream(AllocateStream(QxFlateAlloc, QxFlateFree));
  // A source above 32 bits would be clamped and its end silently left out.
  if (!stream || source.size() > UINT32_MAX ||
      deflateInit2(stream.get(), Z_DEFAULT_COMPRESSION, Z_DEFLATED, MAX_WBITS, memory_level, Z_DEFAULT_STRATEGY) !=
          Z_OK)
    return std::nullopt;
  QxFlateSetInput(*stream, source);
  size_t written = 0;
  return QxFlateCompress(*stream, output, written, true) == Z_STREAM_END ? std::optional(written) : std::nullopt;
}

uint32_t QxFlateGetAvailIn(const FlateStream& stream) {
  return stream.avail_in;
}

uint32_t QxFlateGetAvailOut(const FlateStream& stream) {
  return stream.avail_out;
}

uint32_t QxFlateGetTotalIn(const FlateStream& stream) {
  return static_cast<uint32_t>(stream.total_in);
}

uint32_t QxFlateGetTotalOut(const FlateStream& stream) {
  return static_cast<uint32_t>(stream.total_out);
}

bool QxFlateHasLostData(const FlateStream& stream) {
  // Only its message tells zlib's data errors apart.
  return stream.msg && std::string_view(stream.msg) != "incorrect data check";
}

bool FlateWriter::Deflate(std::span<const uint8_t> data, bool finish) {
  if (!failed_ && !stream_) {
    stream_ = QxFlateCompressStart();
    failed_ = !stream_ || !output_.AllocateUninitialized(kFirstOutput);
  }
  if (failed_)
    return false;
  QxFlateSetInput(*stream_, data);
  for (;;) {
    // The output grows only when it is full: 4096, 8192, 16384 bytes.
    if (used_ == output_.size() && !output_.ResizeUninitialized(CheckedSize(output_.size()) * 2))
      break;
    size_t written = 0;
    const int status = QxFlateCompress(*stream_, output_.Span().subspan(used_), written, finish);
    used_ += written;
    // Without finish, success means that zlib has taken all of the data, so the caller may release
    // it; some output may still be held inside the stream.
    if (status == kFlateStreamEnd || (!finish && status == kFlateOk && QxFlateGetAvailIn(*stream_) == 0))
      return true;
    if (status != kFlateOk && status != kFlateNoProgress)
      break;
  }
  failed_ = true;
  return false;
}

std::optional<HeapBytes> FlateWriter::Finish() {
  // With nothing written before, this still starts a stream and gives the valid zlib form of empty
  // data.
  if (!Deflate({}, true) || !output_.ResizeUninitialized(used_))
    return std::nullopt;
  stream_.reset();
  used_ = 0;
  return std::move(output_);
}
