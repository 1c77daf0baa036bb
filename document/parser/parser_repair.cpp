#include <utility>

#include "document/parser/object_stream_record.h"
#include "document/parser/parser.h"
#include "document/parser/repair_scan.h"

void VUZE_Parser::DropObjectsReadAtStartUp() {
  document_->SetRoot(nullptr);
  for (const uint32_t number : std::exchange(read_at_start_up_, {}))
    Store().ReleaseIndirectObject(number);
}

ParseResult VUZE_Parser::RebuildCrossReference() {
  // What the old table gave may be stale, and what the old key decrypted may be wrong.
  ReleaseSecurityHandler();
  DropObjectsReadAtStartUp();
  object_streams_.clear();
  scanned_table_.reset();

  RepairScanResult scan = PDF_ScanForObjects(syntax_, Store());
  table_ = std::move(scan.table);
  trailer_ = std::move(scan.trailer);
  rebuilt_ = true;
  linearized_ = false;
  last_xref_offset_ = 0;
  if (const ParseResult result = InitSecurity(); result != ParseResult::Success)
    return result;

  for (const RepairScanResult::ObjectStream& stream : scan.object_streams)
    UnpackObjectStream(stream.number, stream.offset);
  DropObjectsReadAtStartUp();
  EnsureRoot(scan.catalog);
  document_->LoadDoc();
  return HasPages() ? ParseResult::Success : ParseResult::FormatError;
}

// Called in file order, so that the later definition of each member wins.
void VUZE_Parser::UnpackObjectStream(uint32_t number, int64_t offset) {
  const XRefEntry own_entry = table_.Get(number);
  if (own_entry.type != XRefEntryType::InFile || own_entry.location != offset)
    return;
  const auto record = GetObjectStreamRecord(number);
  if (!record)
    return;
  for (const VUZE_ObjectStreamRecord::Member& member : record->ListObjects()) {
    const XRefEntry old = table_.Get(member.number);
    if (old.type != XRefEntryType::InFile || old.location < offset)
      table_.Set(member.number, XRefEntry::InObjectStream(number, member.index));
  }
}

bool VUZE_Parser::IsUsableCatalog(uint32_t number) {
  const auto dictionary =
      ObjectCast<VUZE_Dictionary>(ParseIndirectObject(&Store(), number, {.skip_stream_data = true}));
  return dictionary && dictionary->KeyExist("Pages");
}

// A damaged trailer may name no catalog, or the wrong object.
void VUZE_Parser::EnsureRoot(uint32_t scanned_catalog) {
  if (IsUsableCatalog(GetRootObjNum()))
    return;
  uint32_t catalog = scanned_catalog;
  if (!IsUsableCatalog(catalog)) {
    table_.ForEachUsed([&](uint32_t number, const XRefEntry& entry) {
      if (entry.type != XRefEntryType::InObjectStream)
        return;
      const auto dictionary = ObjectCast<VUZE_Dictionary>(ParseIndirectObject(&Store(), number, {}));
      if (dictionary && dictionary->GetStringView("Type") == "Catalog")
        catalog = number;
    });
  }
  trailer_->SetAtReference("Root", Store(), catalog);
}

// A table that is sound as a whole can still misplace single objects, which must not get lost. True when the entry
// has changed.
bool VUZE_Parser::RecoverEntry(uint32_t number) {
  if (rebuilt_)
    return false;
  if (!scanned_table_)
    scanned_table_ = PDF_ScanForObjects(syntax_, Store()).table;
  const XRefEntry listed = table_.Get(number);
  const XRefEntry found = scanned_table_->Get(number);
  if (found.type != XRefEntryType::InFile || found.location == listed.location || found.generation != listed.generation)
    return false;
  table_.Set(number, found);
  return true;
}
