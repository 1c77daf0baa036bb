/*
 * Keeps a stream's data either in memory or as a range of a file, and its dictionary in step with
 * it. Setters drop the old source, store the new one and then describe it in the dictionary;
 * SetFileSource leaves out the last step.
 */
#include "document/objects/stream.h"

#include <algorithm>
#include <utility>

VUZE_Stream::VUZE_Stream(HeapBytes data, std::unique_ptr<VUZE_Dictionary> dictionary)
    : VUZE_Object(kKind), data_(std::move(data)) {
  SetDictionary(dictionary ? std::move(dictionary) : PDF_NewDictionary());
}

// Delegating first guarantees a dictionary to look into. A "Length" already there stays, even if
// it differs from the range's size, which is what GetRawSize reports.
VUZE_Stream::VUZE_Stream(const StreamFileRange& range, std::unique_ptr<VUZE_Dictionary> dictionary)
    : VUZE_Stream(HeapBytes(), std::move(dictionary)) {
  SetFileSource(range);
  if (!dictionary_->KeyExist("Length"))
    dictionary_->SetAtInteger64("Length", range.size);
}

std::unique_ptr<VUZE_Stream> VUZE_Stream::CreateInMemory(HeapBytes data, std::unique_ptr<VUZE_Dictionary> dictionary) {
  return QxTryMakeUnique<VUZE_Stream>(std::move(data), std::move(dictionary));
}

// The offset counts from the start of the data: 20 in a range at 5000 reads from 5020 in the file.
// An empty read within bounds succeeds without touching the file.
bool VUZE_Stream::ReadRawData(int64_t offset, std::span<uint8_t> buffer) const {
  if (!RangeFits(offset, buffer.size(), GetRawSize()))
    return false;
  if (buffer.empty())
    return true;
  if (range_)
    return range_->file && range_->file->ReadBlock(buffer.data(), range_->offset + offset, buffer.size());
  std::copy_n(data_.data() + offset, buffer.size(), buffer.data());
  return true;
}

void VUZE_Stream::SetData(HeapBytes data, bool keep_filters) {
  DropData();
  data_ = std::move(data);
  DescribeData(keep_filters);
}

// Copying before anything is dropped also lets the span view this stream's own data.
bool VUZE_Stream::SetData(std::span<const uint8_t> data, bool keep_filters) {
  HeapBytes copy;
  if (!copy.CopyFrom(data))
    return false;
  SetData(std::move(copy), keep_filters);
  return true;
}

void VUZE_Stream::SetFileData(IQX_FileRead& file, int64_t offset, int64_t size, bool keep_filters) {
  // Another part of the file that the stream already owns keeps that file alive.
  ReleasePtr<IQX_FileRead> owner = owned_file_.get() == &file ? std::move(owned_file_) : nullptr;
  DropData();
  owned_file_ = std::move(owner);
  range_ = {.file = &file, .offset = offset, .size = size};
  DescribeData(keep_filters);
}

// The file must not be null. Ownership is stored last, because the call before it resets
// owned_file_.
void VUZE_Stream::SetFileData(ReleasePtr<IQX_FileRead> file, int64_t offset, int64_t size, bool keep_filters) {
  SetFileData(*file, offset, size, keep_filters);
  owned_file_ = std::move(file);
}

// The dictionary goes in first, so that the new one's "Filter" decides whether the filters are
// kept.
void VUZE_Stream::InitStream(HeapBytes data, std::unique_ptr<VUZE_Dictionary> dictionary) {
  SetDictionary(std::move(dictionary));
  SetData(std::move(data), dictionary_->KeyExist("Filter"));
}

void VUZE_Stream::InitStreamFromFile(IQX_FileRead& file, std::unique_ptr<VUZE_Dictionary> dictionary) {
  SetDictionary(std::move(dictionary));
  SetFileData(file, 0, file.GetSize(), /*keep_filters=*/true);
}

// The flag is set after DropData, which clears it.
void VUZE_Stream::SetFileSource(const StreamFileRange& range) {
  DropData();
  range_ = range;
  in_source_file_ = true;
  compress_ = true;
}

// Attaching makes edits of the dictionary mark the stream's outermost container. The former
// dictionary is destroyed here.
void VUZE_Stream::SetDictionary(std::unique_ptr<VUZE_Dictionary> dictionary) {
  if (!dictionary)
    return;
  Attach(*dictionary);
  dictionary_ = std::move(dictionary);
}

void VUZE_Stream::DropData() {
  data_.Reset();
  range_.reset();
  owned_file_.reset();
  in_source_file_ = false;
}

// Runs once the new data is in place, since GetRawSize reads it. Filters left behind would have
// plain bytes decoded as if they were encoded.
void VUZE_Stream::DescribeData(bool keep_filters) {
  dictionary_->SetAtInteger64("Length", GetRawSize());
  if (keep_filters)
    return;
  dictionary_->RemoveAt("Filter");
  dictionary_->RemoveAt("DecodeParms");
}
