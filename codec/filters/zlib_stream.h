#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/memory/heap_array.h"

// Thin glue over zlib's streams. It hides zlib's header and its platform-dependent integer types.

struct z_stream_s;
using FlateStream = z_stream_s;

// zlib's statuses; the other negative values are errors.
inline constexpr int kFlateOk = 0;
inline constexpr int kFlateStreamEnd = 1;
inline constexpr int kFlateNoProgress = -5;

// The core heap as zlib's allocator.
using FlateAllocFunction = void* (*)(void* opaque, unsigned items, unsigned size);
using FlateFreeFunction = void (*)(void* opaque, void* block);
void* QxFlateAlloc(void* opaque, unsigned items, unsigned size);
void QxFlateFree(void* opaque, void* block);

void QxFlateDecompressEnd(FlateStream* stream);
void QxFlateCompressEnd(FlateStream* stream);

template <void (*End)(FlateStream*)>
struct FlateStreamEnder {
  void operator()(FlateStream* stream) const { End(stream); }
};
using InflateStreamPtr = std::unique_ptr<FlateStream, FlateStreamEnder<QxFlateDecompressEnd>>;
using DeflateStreamPtr = std::unique_ptr<FlateStream, FlateStreamEnder<QxFlateCompressEnd>>;

// Null when memory runs out.
InflateStreamPtr QxFlateDecompressStart(FlateAllocFunction allocate = QxFlateAlloc,
                                        FlateFreeFunction free = QxFlateFree);
DeflateStreamPtr QxFlateCompressStart(FlateAllocFunction allocate = QxFlateAlloc, FlateFreeFunction free = QxFlateFree);

// The data, of less than 4 GiB, must stay until the stream has taken it.
void QxFlateSetInput(FlateStream& stream, std::span<const uint8_t> data);
// Zeroes the part of the output that gets no data.
[[nodiscard]] int QxFlateDecompress(FlateStream& stream, std::span<uint8_t> output);
[[nodiscard]] int QxFlateCompress(FlateStream& stream, std::span<uint8_t> output, size_t& written, bool finish);
// The compressed size; nothing when the output is too small or memory runs out.
std::optional<size_t> QxFlateCompressOnce(std::span<uint8_t> output, std::span<const uint8_t> source);

uint32_t QxFlateGetAvailIn(const FlateStream& stream);
uint32_t QxFlateGetAvailOut(const FlateStream& stream);
// Both wrap at 4 GiB.
uint32_t QxFlateGetTotalIn(const FlateStream& stream);
uint32_t QxFlateGetTotalOut(const FlateStream& stream);
// Whether inflating has stopped at data that cannot be decoded. A wrong checksum after the last block loses nothing.
bool QxFlateHasLostData(const FlateStream& stream);

// Deflates data handed over in parts into memory, with the settings of QxFlateCompressStart. The output is that of one
// call over all the parts, which is also what QxFlateCompressOnce gives for 4 KB or more.
class FlateWriter {
 public:
  // False when memory runs out or zlib fails; the writer is then of no further use.
  [[nodiscard]] bool Write(std::span<const uint8_t> data) { return data.empty() ? !failed_ : Deflate(data, false); }
  // The whole output, which leaves the writer empty; none on failure.
  [[nodiscard]] std::optional<HeapBytes> Finish();

 private:
  static constexpr size_t kFirstOutput = 4096;

  bool Deflate(std::span<const uint8_t> data, bool finish);

  DeflateStreamPtr stream_;
  HeapBytes output_;
  size_t used_ = 0;
  bool failed_ = false;
};
