#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "core/io/stream.h"
#include "core/memory/heap_array.h"
#include "core/memory/release_ptr.h"
#include "core/text/byte_string.h"

// The optional CJK data file: named records with further CMaps and CID-to-Unicode tables. docs/fonts.md has its layout.

struct PackageRecord {
  // Of a CMap record: the CIDs of the codes from `first` on, or entries of first code, count and first CID.
  enum class Type : uint8_t { Run = 0, Ranges = 2 };

  // What the data holds from the table's offset on.
  std::span<const uint8_t> Table() const { return data.Span().subspan(std::min<size_t>(table_offset, data.size())); }

  HeapBytes data;
  bool has_map_magic = false;
  Type type = Type::Run;
  uint32_t first = 0;
  uint32_t last = 0;
  uint32_t entry_count = 0;
  uint32_t table_offset = 0;
  uint32_t entry_size = 0;
};

// An open data file. Its user does the locking.
struct CjkDataPackage {
  ReleasePtr<IQX_FileRead> file;
  uint32_t record_count = 0;
  uint32_t entry_size = 0;
  uint32_t directory_offset = 0;
};

// Null when the file is null or no data package.
std::unique_ptr<CjkDataPackage> PDF_OpenDataPackage(ReleasePtr<IQX_FileRead> file);
// Names are matched without regard to case.
std::optional<PackageRecord> PDF_ReadPackageRecord(CjkDataPackage& package, CQX_ByteStringView name);
// The same for a CID-to-Unicode record.
std::optional<PackageRecord> PDF_LoadPackageMap(CjkDataPackage& package, CQX_ByteStringView name);
// Empty when the record has no entry for the CID.
std::span<const uint8_t> PDF_PackageMapEntry(const PackageRecord& record, uint32_t cid);
