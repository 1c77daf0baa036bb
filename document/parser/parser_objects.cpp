/*
 * Turns an object number into a parsed object, its kind or its raw bytes. The cross-reference
 * table picks the route: an object in the file is reached by moving the shared syntax parser to
 * its offset, a member of an object stream through a cached record of that stream. Reading one
 * object can start the reading of another, so the functions that seek first put the position in a
 * SavedPosition.
 */
#include <algorithm>
#include <new>

#include "document/parser/object_stream_record.h"
#include "document/parser/parser.h"

// On success the position is just behind "obj", ready for the value. If the header at the offset
// bears another number, RecoverEntry may put a new offset into the table for another try. The loop
// ends because recovery refuses an offset that is already listed.
std::optional<ObjectId> VUZE_Parser::SeekObject(uint32_t number) {
  do {
    const XRefEntry entry = table_.Get(number);
    // The break also skips the loop condition, so an entry without an offset in the file triggers
    // no recovery scan.
    if (entry.type != XRefEntryType::InFile || entry.location < 1)
      break;
    syntax_.SetPosition(entry.location);
    const std::optional<ObjectId> id = syntax_.ReadObjectHeader();
    if (id && id->number == number)
      return id;
  } while (RecoverEntry(number));
  return std::nullopt;
}

std::shared_ptr<VUZE_ObjectStreamRecord> VUZE_Parser::GetObjectStreamRecord(uint32_t stream_number) {
  // A cached null is an answer too: the stream is being loaded further up the call stack, or has
  // failed to load and is not tried again.
  if (const auto cached = object_streams_.find(stream_number); cached != object_streams_.end())
    return cached->second;

  // Asked before GetIndirectObject, which may load the stream itself. A stream that was in the
  // store already may have other users and is not released below.
  const bool was_loaded = Store().FindLoadedObject(stream_number) != nullptr;
  const auto* stream = ObjectCast<VUZE_Stream>(Store().GetIndirectObject(stream_number));
  if (!stream)
    return nullptr;
  // A stream whose own entries lie inside it finds itself empty.
  object_streams_[stream_number] = nullptr;
  auto record = std::make_shared<VUZE_ObjectStreamRecord>();
  const bool loaded = record->Load(*stream);
  // The record has all that is needed of it.
  if (!was_loaded && PDF_IsFileStructureStream(*stream->GetDict()))
    Store().ReleaseIndirectObject(stream_number);
  if (!loaded)
    return nullptr;

  // Checked before the new size is added, so a record larger than the whole budget still gets
  // cached. With a budget of 100 and 90 held, a record of 50 brings the sum to 140, and the next
  // load empties the cache. Null markers stay, and a record still in use lives on through its
  // shared pointer.
  if (object_stream_bytes_ > settings_.in_memory_total_budget) {
    std::erase_if(object_streams_, [](const auto& cached) { return cached.second != nullptr; });
    object_stream_bytes_ = 0;
  }
  object_stream_bytes_ += record->GetDataSize();
  return object_streams_[stream_number] = record;
}

std::unique_ptr<VUZE_Object> VUZE_Parser::ParseIndirectObject(VUZE_IndirectObjectStore* store, uint32_t number,
                                                              const VUZE_ObjectReadOptions& options) try {
  if (!document_)
    return nullptr;
  const CQX_MutexGuard lock(Store());
  XRefEntry entry = table_.Get(number);
  if (entry.type == XRefEntryType::Free || entry.unreadable)
    return nullptr;

  std::unique_ptr<VUZE_Object> object;
  if (entry.type == XRefEntryType::InObjectStream) {
    // The stream may be missing only for now, while it is being loaded itself.
    const auto record = GetObjectStreamRecord(static_cast<uint32_t>(entry.location));
    if (!record)
      return nullptr;
    object = record->ParseObject(store, number, entry.index, options);
  } else {
    const VUZE_SyntaxParser::SavedPosition saved(syntax_);
    if (const std::optional<ObjectId> id = SeekObject(number))
      object = syntax_.ReadObject(store, *id, options);
  }
  // Written back to the table only on failure, so that the next request stops at the check above
  // instead of parsing again.
  entry.unreadable = true;
  if (!object)
    table_.Set(number, entry);
  return object;
} catch (const std::bad_alloc&) {
  syntax_.GetWindow().MarkFailed();
  return nullptr;
}

ObjectKind VUZE_Parser::ParseIndirectKind(uint32_t number) {
  if (!document_)
    return ObjectKind::None;
  const CQX_MutexGuard lock(Store());
  if (const XRefEntry entry = table_.Get(number); entry.type == XRefEntryType::InObjectStream) {
    const auto record = GetObjectStreamRecord(static_cast<uint32_t>(entry.location));
    return record ? record->ParseObjectKind(number, entry.index) : ObjectKind::None;
  }
  const VUZE_SyntaxParser::SavedPosition saved(syntax_);
  return SeekObject(number) ? syntax_.ReadObjectKind() : ObjectKind::None;
}

bool VUZE_Parser::IsFormStream(uint32_t number) {
  if (!document_)
    return false;
  const CQX_MutexGuard lock(Store());
  const VUZE_SyntaxParser::SavedPosition saved(syntax_);
  if (!SeekObject(number))
    return false;
  // Leaving out the data stops the read before the keyword "stream", which tells a form from a
  // plain dictionary with the same Subtype.
  const auto dictionary = ObjectCast<VUZE_Dictionary>(syntax_.ReadObject(&Store(), {}, {.skip_stream_data = true}));
  return dictionary && syntax_.ReadKeyword() == "stream" && dictionary->GetStringView("Subtype") == "Form";
}

void VUZE_Parser::DeleteIndirectObjectEntry(uint32_t number) {
  if (number < table_.size())
    table_.Set(number, {});
}

bool VUZE_Parser::ReloadIndirectObject(VUZE_Stream& stream) {
  const CQX_MutexGuard lock(Store());
  const uint32_t number = stream.GetObjNum();
  if (number < table_.size() && table_.Get(number).type == XRefEntryType::Free) {
    Store().ReleaseIndirectObject(number);
    return false;
  }
  const VUZE_SyntaxParser::SavedPosition saved(syntax_);
  const std::optional<ObjectId> id = SeekObject(number);
  return id && syntax_.ReloadStream(Store(), *id, stream);
}

std::span<const uint8_t> VUZE_Parser::ReadRawObject(uint32_t number) {
  const XRefEntry entry = table_.Get(number);
  if (entry.type != XRefEntryType::InObjectStream)
    return {};
  const auto record = GetObjectStreamRecord(static_cast<uint32_t>(entry.location));
  return record ? record->GetObjectBytes(number, entry.index) : std::span<const uint8_t>();
}

std::optional<RawObjectExtent> VUZE_Parser::FindRawObject(uint32_t number) {
  const VUZE_SyntaxParser::SavedPosition saved(syntax_);
  const std::optional<ObjectId> id = SeekObject(number);
  if (!id || id->generation != GetObjectGenNum(number))
    return std::nullopt;
  // The extent comes back with only its end set. The start is found from the table entry, read
  // anew because SeekObject may have replaced its offset, and then moved past white space to the
  // object number.
  std::optional<RawObjectExtent> extent = syntax_.SkipObjectBody(Store());
  if (!extent)
    return std::nullopt;
  syntax_.SetPosition(table_.Get(number).location);
  syntax_.SkipSpacesAndComments();
  extent->start = syntax_.GetPosition();
  return extent;
}

// Meant to be called until it returns an empty span, as each call moves extent.start past the
// bytes handed out. The window may show more than was asked for, hence the cut to size.
std::span<const uint8_t> VUZE_Parser::ReadRawObjectChunk(RawObjectExtent& extent) {
  const auto size = static_cast<size_t>(std::min<int64_t>(extent.end - extent.start, FileWindow::kMaxSize));
  std::span<const uint8_t> chunk = syntax_.GetWindow().View(extent.start, size);
  chunk = chunk.first(std::min(size, chunk.size()));
  extent.start += std::ssize(chunk);
  return chunk;
}
