#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/io/stream.h"
#include "core/memory/heap_array.h"
#include "core/memory/release_ptr.h"
#include "document/objects/dictionary.h"

class VUZE_CryptoHandler;

// Where a stream's data lies in a file. The file and the handler are borrowed.
struct StreamFileRange {
  IQX_FileRead* file = nullptr;
  int64_t offset = 0;
  int64_t size = 0;
  // Set when the bytes must be decrypted, for the stream's object number and this generation.
  VUZE_CryptoHandler* crypto = nullptr;
  uint32_t generation = 0;
};

// A PDF stream: a dictionary, which is never null, and encoded data that lies in memory or in a file. Read the data
// with VUZE_StreamReader or VUZE_StreamFilter.
//
// With `keep_filters` new data counts as encoded by the dictionary's filters; otherwise "Filter" and "DecodeParms"
// are removed. Every setter writes "Length".
class VUZE_Stream final : public VUZE_Object {
 public:
  static constexpr ObjectKind kKind = ObjectKind::Stream;

  // Leaves the dictionary as it is; null stands for an empty one.
  explicit VUZE_Stream(HeapBytes data = {}, std::unique_ptr<VUZE_Dictionary> dictionary = nullptr);
  // For data that stays in the document's own file.
  VUZE_Stream(const StreamFileRange& range, std::unique_ptr<VUZE_Dictionary> dictionary);
  [[nodiscard]] static std::unique_ptr<VUZE_Stream> CreateInMemory(
      HeapBytes data = {}, std::unique_ptr<VUZE_Dictionary> dictionary = nullptr);

  VUZE_Dictionary* GetDict() const { return dictionary_.get(); }
  bool IsInMemory() const { return !range_; }
  // Whether the data lies in the file that the document was read from.
  bool IsInSourceFile() const { return in_source_file_; }
  // The size of the data as stored.
  int64_t GetRawSize() const { return range_ ? range_->size : static_cast<int64_t>(data_.size()); }
  // Empty for data in a file.
  std::span<const uint8_t> GetMemoryData() const { return data_.Span(); }
  // Null for data in memory.
  const StreamFileRange* GetFileRange() const { return range_ ? &*range_ : nullptr; }
  // Stored bytes, neither decrypted nor decoded. False for a range outside the data and for a failed read.
  [[nodiscard]] bool ReadRawData(int64_t offset, std::span<uint8_t> buffer) const;

  // Whether the writer may compress the data; when it may not, it writes the data decoded.
  bool GetCompressFlag() const { return compress_; }
  void SetCompressFlag(bool compress) { compress_ = compress; }

  void SetData(HeapBytes data, bool keep_filters = false);
  // Copies the data. False, with nothing changed, when memory is short.
  [[nodiscard]] bool SetData(std::span<const uint8_t> data, bool keep_filters = false);
  void ClearData() { SetData(HeapBytes()); }
  // A borrowed file must outlive the stream.
  void SetFileData(IQX_FileRead& file, int64_t offset, int64_t size, bool keep_filters = false);
  void SetFileData(ReleasePtr<IQX_FileRead> file, int64_t offset, int64_t size, bool keep_filters = false);
  // Both also replace the dictionary, unless it is null; the data counts as encoded by its filters.
  void InitStream(HeapBytes data, std::unique_ptr<VUZE_Dictionary> dictionary);
  void InitStreamFromFile(IQX_FileRead& file, std::unique_ptr<VUZE_Dictionary> dictionary);

  // For the parser: points the stream at its data in the document's file, which is no edit. A range without a file
  // makes every read fail.
  void SetFileSource(const StreamFileRange& range);

 private:
  void SetDictionary(std::unique_ptr<VUZE_Dictionary> dictionary);
  void DropData();
  void DescribeData(bool keep_filters);

  bool compress_ = true;
  bool in_source_file_ = false;
  std::unique_ptr<VUZE_Dictionary> dictionary_;
  HeapBytes data_;
  std::optional<StreamFileRange> range_;
  ReleasePtr<IQX_FileRead> owned_file_;
};
