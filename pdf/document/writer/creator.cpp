/*
 * Saves a document as a PDF, to a path or to a stream that the caller supplies. The path form
 * opens the file and hands it to the stream form, which locks the object store, settles the
 * security and runs the writer. Failures that either form foresees come back as false. A document
 * without a root, or whose parser has no trailer or has failed a read, is refused before anything
 * is written.
 */
#include "pdf/document/writer/creator.h"

#include <exception>
#include <filesystem>

#include "core/io/file_stream.h"
#include "pdf/document/parser/parser.h"
#include "pdf/document/writer/file_writer.h"

namespace {

std::filesystem::path ToPath(CQX_WideStringView path) { return {path.begin(), path.end()}; }

// Opening the target would empty the file that the objects are still to be read from.
bool IsSourceFile(const VUZE_Document& document, const std::filesystem::path& target) {
  // With an error code, a target that does not exist yet gives false and not an exception.
  std::error_code error;
  return document.GetParser() && std::filesystem::equivalent(ToPath(document.GetParser()->GetPath()), target, error);
}

// A target that is no regular file, such as a device, stays. Errors are ignored, as the save has
// failed already.
void RemovePartialFile(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) std::filesystem::remove(path, error);
}

bool CanBeWritten(const VUZE_Document* document) {
  if (!document || !document->GetRoot()) return false;
  const VUZE_Parser* parser = document->GetParser();
  return !parser || (parser->GetTrailer() && !parser->HasReadFailed());
}

}  // namespace

bool VUZE_Creator::SetFileVersion(int version) {
  const bool exists = (version >= kPdfVersion10 && version <= kPdfVersion17) || version == kPdfVersion20;
  return exists && document_ && document_->RaiseFileVersion(version) == version;
}

bool VUZE_Creator::Create(const QxWChar* path, uint32_t flags) try {
  const std::filesystem::path target = ToPath(path);
  if (!CanBeWritten(document_) || IsSourceFile(*document_, target)) return false;
  ReleasePtr<IQX_FileWrite> file = QxCreateFileWrite(path);
  if (!file) return false;
  const bool written = Create(*file, flags);
  // The file is let go first, since some systems refuse to remove one that is open.
  file.reset();
  if (!written) RemovePartialFile(target);
  return written;
} catch (const std::exception&) {
  // Want of memory, or a path that is not well-formed UTF-16.
  return false;
}

bool VUZE_Creator::Create(IQX_StreamWrite& target, uint32_t flags) try {
  if (!CanBeWritten(document_)) return false;
  // Held until the writer is done, so that the security and the objects written belong to one
  // state.
  const CQX_MutexGuard lock(document_->GetStore());
  const std::optional<writer::FileSecurity> security = writer::InitSecurity(*document_);
  const writer::WriteOptions options = {(flags & kObjectStreams) != 0, compress_metadata_, reachable_only_};
  return security && writer::FileWriter(*document_, *security, options, target).Write();
} catch (const std::bad_alloc&) {
  return false;
}
