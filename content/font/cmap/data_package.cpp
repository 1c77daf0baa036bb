/*
 * Opens the CJK data file and reads named records from it. The file header gives the place, entry
 * size and length of a directory, which is scanned from the start for a name; the entry found
 * leads to the record's data, which is inflated if need be and then parsed for its own header.
 * Sizes and offsets come from the file, so they are checked before memory is allocated or a buffer
 * filled.
 */
#include "content/font/cmap/data_package.h"

#include <array>
#include <utility>

#include "core/io/byte_reader.h"
#include "document/filters/stream_decoding.h"

namespace {

constexpr size_t kHeaderSize = 20;
constexpr size_t kMagicSize = 4;
constexpr size_t kNameSize = 64;
// The name and the three 32-bit numbers after it: 64 + 3 * 4.
constexpr uint32_t kMinEntrySize = 76;
constexpr uint32_t kMaxEntrySize = 128;
// Far above what the 65,536 codes or CIDs of a record can take.
constexpr uint32_t kMaxRecordSize = 16 << 20;

std::optional<HeapBytes> ReadRecordData(IQX_FileRead& file, ByteReader& entry) {
  const uint32_t offset = entry.U32LE();
  const uint32_t size = entry.U32LE();
  const bool compressed = entry.U32LE() != 0;
  HeapBytes stored;
  // The sum is taken in 64 bits, since offset and size could wrap in 32 and pass the test.
  if (size > kMaxRecordSize || int64_t{offset} + size > file.GetSize() || !stored.Allocate(size) ||
      !file.ReadBlock(stored.data(), offset, size))
    return std::nullopt;
  if (!compressed)
    return stored;
  std::optional<DecodedBlock> inflated = PDF_FlateOrLZWDecode(false, stored.Span(), nullptr, 0, kMaxRecordSize);
  return inflated ? std::optional(std::move(inflated->data)) : std::nullopt;
}

std::optional<PackageRecord> ParseRecord(HeapBytes data) {
  constexpr size_t kTypeOffset = 5, kFirstOffset = 8;
  PackageRecord record;
  // The data moves first, so that the reader below looks at the buffer that the record keeps.
  record.data = std::move(data);
  ByteReader header(record.data.Span());
  record.has_map_magic = CQX_ByteStringView(header.Bytes(kMagicSize)) == "QXMP";
  header.Seek(kTypeOffset);
  record.type = PackageRecord::Type{header.U8()};
  header.Seek(kFirstOffset);
  record.first = header.U32LE();
  record.last = header.U32LE();
  record.entry_count = header.U32LE();
  record.table_offset = header.U32LE();
  // Asked before the entry size is read, so a record needs only the 24 bytes up to the end of its
  // table offset.
  if (!header.Ok())
    return std::nullopt;
  record.entry_size = header.U32LE();
  return record;
}

}  // namespace

std::unique_ptr<CjkDataPackage> PDF_OpenDataPackage(ReleasePtr<IQX_FileRead> file) {
  std::array<uint8_t, kHeaderSize> bytes;
  if (!file || !file->ReadBlock(bytes.data(), 0, bytes.size()))
    return nullptr;
  ByteReader header(bytes);
  const CQX_ByteStringView magic = header.Bytes(kMagicSize);
  header.U32LE();  // Reserved.
  // Braces evaluate from left to right, so the numbers are read in the order of the fields: record
  // count, entry size, directory offset.
  CjkDataPackage package = {std::move(file), header.U32LE(), header.U32LE(), header.U32LE()};
  // The upper limit keeps an entry within the fixed buffer that the directory scan reads into.
  if (magic != "QXFC" || package.entry_size < kMinEntrySize || package.entry_size > kMaxEntrySize)
    return nullptr;
  return std::make_unique<CjkDataPackage>(std::move(package));
}

std::optional<PackageRecord> PDF_ReadPackageRecord(CjkDataPackage& package, CQX_ByteStringView name) {
  std::array<uint8_t, kMaxEntrySize> bytes;
  for (int64_t index = 0; index < package.record_count; ++index) {
    if (!package.file->ReadBlock(bytes.data(), package.directory_offset + index * package.entry_size,
                                 package.entry_size))
      break;
    ByteReader entry(bytes);
    if (!CQX_ByteStringView(entry.Bytes(kNameSize)).UpToTerminator().EqualIgnoringCase(name))
      continue;
    // The first entry of that name decides: if its data cannot be read, later entries are not
    // tried.
    std::optional<HeapBytes> data = ReadRecordData(*package.file, entry);
    return data ? ParseRecord(std::move(*data)) : std::nullopt;
  }
  return std::nullopt;
}

std::optional<PackageRecord> PDF_LoadPackageMap(CjkDataPackage& package, CQX_ByteStringView name) {
  std::optional<PackageRecord> record = PDF_ReadPackageRecord(package, name);
  return record && record->has_map_magic ? std::move(record) : std::nullopt;
}

std::span<const uint8_t> PDF_PackageMapEntry(const PackageRecord& record, uint32_t cid) {
  if (cid < record.first || cid > record.last)
    return {};
  // Entries have a fixed size and start at `first`: with `first` 1 and 2-byte entries, CID 5 is
  // found 8 bytes into the table. The product is taken in 64 bits because both factors come from
  // the file.
  ByteReader table(record.Table());
  table.Skip(uint64_t{cid - record.first} * record.entry_size);
  return table.Bytes(record.entry_size);
}
