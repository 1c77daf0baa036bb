/*
 * Saves a document to a path or to a stream. After checking that the document is whole, it has
 * InitSecurity settle identifier and encryption, and one FileWriter does the rest. The path form
 * wraps the stream form, so both share the same checks and lock, and running out of memory comes
 * back as false.
 */
#include "document/writer/creator.h"

#include <new>

#include "core/io/replacement_file.h"
#include "document/parser/parser.h"
#include "document/writer/file_writer.h"

namespace {

bool CanBeWritten(const VUZE_Document* document) {
  if (!document || !document->GetRoot() || document->HasRunShortOfMemory())
    return false;
  const VUZE_Parser* parser = document->GetParser();
  return !parser || (parser->GetTrailer() && !parser->HasReadFailed());
}

}  // namespace

bool VUZE_Creator::SetFileVersion(int version) {
  const bool exists = (version >= kPdfVersion10 && version <= kPdfVersion17) || version == kPdfVersion20;
  return exists && document_ && document_->RaiseFileVersion(version) == version;
}

bool VUZE_Creator::Create(const QxWChar* path, uint32_t flags) try {
  // Under another name the source is safe too: it is replaced only by a complete file, if the system allows it at all.
  if (!CanBeWritten(document_) || (document_->GetParser() && document_->GetParser()->GetPath() == path))
    return false;
  ReplacementFile file(path);
  return file.Stream() && Create(*file.Stream(), flags) && file.Commit();
} catch (const std::bad_alloc&) {
  return false;
}

bool VUZE_Creator::Create(IQX_StreamWrite& target, uint32_t flags) try {
  if (!CanBeWritten(document_))
    return false;
  // Taken before InitSecurity and held through the write, since FileWriter relies on its caller
  // for the lock.
  const CQX_MutexGuard lock(document_->GetStore());
  const std::optional<writer::FileSecurity> security = writer::InitSecurity(*document_);
  const writer::WriteOptions options = {(flags & kObjectStreams) != 0, compress_metadata_, reachable_only_};
  // Memory is checked again at the end, because writing loads objects too.
  return security && writer::FileWriter(*document_, *security, options, target).Write() &&
         !document_->HasRunShortOfMemory();
} catch (const std::bad_alloc&) {
  return false;
}
