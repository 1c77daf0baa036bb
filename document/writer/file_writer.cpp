/*
 * Writes a document front to back in one pass. Objects of the source come first, copied as stored
 * where that is possible and otherwise parsed and written anew; new objects, the encryption
 * dictionary and the cross-reference data follow. Objects written directly have their offsets
 * noted in written_ just before their first byte, while packed ones go through xref_stream_. The
 * trailer is built before anything is written, because it is the starting point for finding
 * reachable objects.
 */
#include "document/writer/file_writer.h"

#include <algorithm>
#include <utility>

#include "document/objects/traversal.h"
#include "document/parser/parser.h"

namespace writer {
namespace {

// Tells transfer programs that the file is binary (ISO 32000-1, 7.5.2).
constexpr CQX_ByteStringView kBinaryComment = "\r\n%\xA1\xB3\xC5\xD7\r\n";

// These describe the source file, or its cross-reference stream, and not the document.
constexpr CQX_ByteStringView kKeysNotCopied[] = {"Encrypt", "Size",    "Filter", "Index", "Length",     "Prev",
                                                 "W",       "XRefStm", "Type",   "ID",    "DecodeParms"};

bool HoldsUtf8String(VUZE_Object& object) {
  bool found = false;
  ForEachNestedObject(object, [&](const VUZE_Object& member) {
    found = found || (member.Is<VUZE_String>() && member.As<VUZE_String>()->HasUtf8Output());
  });
  return found;
}

}  // namespace

FileWriter::FileWriter(VUZE_Document& document, const FileSecurity& security, const WriteOptions& options,
                       IQX_StreamWrite& target)
    : document_(document),
      store_(document.GetStore()),
      parser_(document.GetParser()),
      security_(security),
      output_(target),
      objects_(document, security, options.compress_metadata, output_),
      encrypt_dict_number_(security.encrypt_dict_number) {
  // The table covers all numbers of the store, so its size is the next free one. With 20 as the
  // last number the size is 21; an encryption dictionary from the trailer becomes object 21 and
  // the table grows to 22.
  written_.Grow(store_.GetLastObjNum() + 1);
  if (security.encrypt_dict && encrypt_dict_number_ == 0) {
    encrypt_dict_number_ = written_.size();
    written_.Grow(encrypt_dict_number_ + 1);
  }
  // Offsets in a classic table have a fixed width of ten digits, so a very large source gets a
  // cross-reference stream even if none was asked for.
  if (options.object_streams || (parser_ && parser_->GetLastXRefOffset() > kMaxTableOffset))
    xref_stream_.emplace(output_, objects_, written_);
  if (options.reachable_only)
    reachable_.emplace(document);
}

bool FileWriter::Write() {
  std::unique_ptr<VUZE_Dictionary> trailer = MakeTrailer();
  // Needs the finished trailer, as only objects found from its entries pass IsWanted.
  if (reachable_)
    reachable_->AddFrom(*trailer);
  WriteHeader();
  WriteObjects();
  WriteTrailer(std::move(trailer));
  // The table may have grown by the writer's own objects, so the store's last number is raised to
  // match.
  store_.RaiseLastObjNum(written_.size() - 1);
  // An object that could not be read would otherwise just be missing.
  return !(parser_ && parser_->HasReadFailed()) && output_.Flush();
}

std::unique_ptr<VUZE_Dictionary> FileWriter::MakeTrailer() {
  std::unique_ptr<VUZE_Dictionary> trailer = parser_ ? CloneObject(*parser_->GetTrailer()) : PDF_NewDictionary();
  // Encrypt and ID are removed here and set again below from security_, as the source's values may
  // no longer hold.
  for (const CQX_ByteStringView key : kKeysNotCopied)
    trailer->RemoveAt(key);
  // Without a parser there was no trailer to clone, so the entries for root and information
  // dictionary are made here.
  if (!parser_) {
    trailer->SetAt("Root", *document_.GetRoot(), store_);
    if (document_.GetInfo())
      trailer->SetAt("Info", *document_.GetInfo(), store_);
  }
  if (security_.encrypt_dict)
    trailer->SetAtReference("Encrypt", store_, encrypt_dict_number_);
  VUZE_Array* id = trailer->SetAt("ID", PDF_NewArray());
  id->Add(PDF_NewString(security_.first_id, /*hex=*/true));
  id->Add(PDF_NewString(security_.second_id, /*hex=*/true));
  return trailer;
}

int FileWriter::ChooseVersion() {
  // Loaded objects suffice, since an object must be loaded to be modified. This has to happen
  // before the header is written, because the header states the version.
  for (const uint32_t number : store_.GetLoadedNumbers()) {
    VUZE_Object& object = *store_.FindLoadedObject(number);
    if (object.IsModified() && HoldsUtf8String(object))
      document_.RaiseFileVersion(kPdfVersion20);
  }
  int version = document_.GetFileVersion();
  // A version of 0 becomes 1.7. Another value below 1.0 is taken as the minor version: 4 becomes
  // 14, which the header prints as 1.4.
  if (version < kPdfVersion10)
    version = version == 0 ? kPdfVersion17 : kPdfVersion10 + version;
  // Object streams and cross-reference streams exist only since PDF 1.5.
  return xref_stream_ ? std::max(version, kPdfVersion15) : version;
}

void FileWriter::WriteHeader() {
  const int version = ChooseVersion();
  output_ << "%PDF-" << version / 10 << "." << version % 10 << kBinaryComment;
}

bool FileWriter::IsWanted(uint32_t number) const {
  // Once the output has failed nothing is wanted, so the loops run out without loading further
  // objects.
  return output_.Ok() && !security_.encrypt_members.contains(number) && (!reachable_ || reachable_->Contains(number));
}

void FileWriter::WriteOldObjects() {
  parser_->GetCrossRefTable().ForEachUsed([this](uint32_t number, const XRefEntry& entry) {
    if (IsWanted(number))
      WriteOldIndirectObject(number, entry);
  });
}

void FileWriter::WriteNewObjects() {
  for (const uint32_t number : store_.GetLoadedNumbers()) {
    // A number in use in the source's table was already handled by WriteOldObjects, so no object
    // is written by both loops.
    const bool is_new = !parser_ || parser_->GetCrossRefTable().Get(number).type == XRefEntryType::Free;
    if (is_new && IsWanted(number))
      WriteNewObject(number, *store_.FindLoadedObject(number));
  }
}

void FileWriter::WriteObjects() {
  if (parser_)
    WriteOldObjects();
  WriteNewObjects();
  if (security_.encrypt_dict) {
    // Written in plain form, because a reader needs it to work out the key. The loops above have
    // skipped its number if it came from the source.
    NoteOffset(encrypt_dict_number_);
    objects_.WriteIndirectObject(encrypt_dict_number_, *security_.encrypt_dict, /*encrypt=*/false);
  }
}

void FileWriter::WriteOldIndirectObject(uint32_t number, const XRefEntry& entry) {
  // Looked up before anything is loaded, so that the end of the method releases just the objects
  // it loaded itself. This keeps a large file from piling up in memory.
  const VUZE_Object* loaded = store_.FindLoadedObject(number);
  // Stored bytes no longer match an object that was modified, and under a new key their encryption
  // could not be undone.
  const bool may_copy = !(loaded && loaded->IsModified()) && !security_.new_handler && !parser_->IsRebuilt() &&
                        !parser_->GetCrossRefTable().HasGenerations();
  if (may_copy && (entry.type == XRefEntryType::InFile ? CopyFromFile(number) : CopyFromObjectStream(number)))
    return;

  // An object that cannot be parsed becomes a free entry.
  if (const VUZE_Object* object = store_.GetIndirectObject(number))
    WriteNewObject(number, *object);
  if (!loaded)
    store_.ReleaseIndirectObject(number);
}

bool FileWriter::CopyFromFile(uint32_t number) {
  std::optional<RawObjectExtent> extent = parser_->FindRawObject(number);
  if (!extent)
    return false;
  // True without writing anything: the old cross-reference and object streams count as done and
  // are dropped, since the writer makes its own.
  if (extent->is_file_structure && number != parser_->GetRootObjNum())
    return true;
  NoteOffset(number);
  // Reading moves the extent's start towards its end. An empty chunk before that means a failed
  // read, and failing the output also ends the loop.
  while (extent->start < extent->end && output_.Ok()) {
    const std::span<const uint8_t> chunk = parser_->ReadRawObjectChunk(*extent);
    if (chunk.empty())
      output_.Fail();
    output_ << CQX_ByteStringView(chunk);
  }
  output_ << "\r\n";
  return true;
}

bool FileWriter::CopyFromObjectStream(uint32_t number) {
  // Outside an object stream its strings have to be encrypted one by one.
  if (security_.encrypt_dict && !xref_stream_)
    return false;
  const CQX_ByteStringView text = parser_->ReadRawObject(number);
  if (text.empty())
    return false;
  if (xref_stream_) {
    xref_stream_->AddRawObject(number, text);
  } else {
    NoteOffset(number);
    objects_.WriteIndirectText(number, text);
  }
  return true;
}

void FileWriter::WriteNewObject(uint32_t number, const VUZE_Object& object) {
  // The trailer names the root, which damage can make look like a cross-reference or object stream.
  if (object.Is<VUZE_Stream>() && PDF_IsFileStructureStream(*object.GetDict()) &&
      object.GetDict() != document_.GetRoot())
    return;
  if (TryAddToObjectStream(number, object))
    return;
  NoteOffset(number);
  objects_.WriteIndirectObject(number, object);
}

bool FileWriter::TryAddToObjectStream(uint32_t number, const VUZE_Object& object) {
  // The format allows only objects of generation 0 in an object stream. The root is kept outside
  // as well.
  if (!xref_stream_ || objects_.GetObjectGenNum(number) != 0 || &object == document_.GetRoot())
    return false;
  // Signature dictionaries stay outside because a signature covers byte ranges of the file itself,
  // which need its value in plain sight.
  const bool is_packed_kind = object.Is<VUZE_Array>() || object.Is<VUZE_String>() || object.Is<VUZE_Name>() ||
                              (object.Is<VUZE_Dictionary>() && !PDF_IsSignatureDictionary(*object.AsDictionary()));
  // Where only strings are encrypted, an object stream would lay them open.
  const bool exposes_strings = security_.policy.ForStrings(number) && !security_.policy.ForStream(number, {});
  if (!is_packed_kind || exposes_strings)
    return false;
  xref_stream_->AddObject(number, object);
  return true;
}

void FileWriter::NoteOffset(uint32_t number) {
  // Takes the current offset, so it must be called directly before the object's header is written.
  written_.Set(number, XRefEntry::InFile(output_.GetOffset(), objects_.GetObjectGenNum(number)));
}

void FileWriter::WriteTrailer(std::unique_ptr<VUZE_Dictionary> trailer) {
  // The last object stream has to go out before the offset is taken; otherwise startxref would
  // point at that stream and not at the cross-reference data.
  if (xref_stream_)
    xref_stream_->EndObjectStream();
  const int64_t start = output_.GetOffset();
  if (xref_stream_) {
    xref_stream_->WriteXRefStream(std::move(trailer));
  } else {
    WriteXRefTable(output_, objects_, written_, *trailer);
  }
  output_ << "\r\nstartxref\r\n" << start << "\r\n%%EOF\r\n";
}

}  // namespace writer
