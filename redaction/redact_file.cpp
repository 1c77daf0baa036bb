/*
 * Redacts a PDF from one path to another and reports each failure as a short phrase.
 * RedactPDFByColor calls Redact, which prepares the replacement file and the library and then has
 * WriteRedacted parse, redact and write. A null phrase means success, and only then does Commit
 * replace the target. RedactDocument runs this with one path as both source and target, and
 * removes that file on failure.
 */
#include "redaction/redact_file.h"

#include <new>
#include <string>

#include "content/startup/pdf_library.h"
#include "core/io/replacement_file.h"
#include "core/platform/raw_file.h"
#include "core/platform/system.h"
#include "document/parser/parser.h"
#include "document/writer/creator.h"
#include "redaction/redaction.h"

namespace {

// WriteRedacted does not ask about Success, so the last phrase in practice stands for FormatError.
const char* ParseFailure(ParseResult result) {
  switch (result) {
    case ParseResult::FileNotOpened:
      return "the file cannot be opened";
    case ParseResult::PasswordError:
    case ParseResult::NoSecurityHandler:
    case ParseResult::CertificateError:
      return "the file is encrypted, and cannot be opened without a password or certificate";
    case ParseResult::OutOfMemory:
      return "memory ran out";
    case ParseResult::Success:
    case ParseResult::FormatError:
      break;
  }
  return "the file is not a PDF file, or is damaged beyond repair";
}

// Null when all went well.
const char* WriteRedacted(const CQX_WideString& source, IQX_StreamWrite& target, uint32_t marker_color,
                          const RedactionNames* names, bool color_only, std::string* failure_reason) {
  // Declared first and so destroyed last, after the engine and the writer that work on its
  // document.
  VUZE_Parser parser;
  const ReleasePtr<IRedaction> engine = CreateRedaction();
  if (!engine)
    return "memory ran out";
  if (const ParseResult result = parser.StartParse(source.c_str()); result != ParseResult::Success)
    return ParseFailure(result);
  engine->SetFillColor(marker_color);
  if (names)
    engine->SetAreas(*names);
  if (!engine->Redact(parser.GetDocument(), nullptr, nullptr, color_only, true)) {
    // The engine owns the text behind FailureReason and is gone once this function returns, so the
    // text is copied now. The empty phrase tells RedactPDFByColor not to overwrite it.
    if (failure_reason)
      *failure_reason = engine->FailureReason();
    return "";
  }
  // A failed read looks like a missing object, which might have held a marker.
  if (parser.HasReadFailed())
    return "a part of the file cannot be read, and may hold a marker";
  // Created only after the engine has succeeded and the reads have been checked, so a document
  // redacted in part never reaches the target stream.
  VUZE_Creator writer(parser.GetDocument());
  writer.SetReachableOnly(true);
  // Programs that know nothing of PDF read metadata streams.
  writer.SetCompressMetadata(false);
  return writer.Create(target) ? nullptr : "the redacted file cannot be written";
}

const char* Redact(const CQX_WideString& source, const CQX_WideString& target, uint32_t marker_color,
                   const RedactionNames* names, bool color_only, std::string* failure_reason) {
  // Every return before Commit leaves the target untouched, whatever has been written to the
  // stream by then.
  ReplacementFile file(target);
  if (!file.Stream())
    return "the redacted file cannot be made beside the target";
  if (!InitPdfLibrary())
    return "the PDF library cannot be started";
  if (const char* failure = WriteRedacted(source, *file.Stream(), marker_color, names, color_only, failure_reason))
    return failure;
  // The parser went out of scope with WriteRedacted, so it no longer works on the source when the
  // target is that same file.
  return file.Commit() ? nullptr : "the redacted file cannot take the place of the target";
}

}  // namespace

// The handler covers the whole body, so running out of memory becomes a false like other failures
// instead of leaving as an exception.
bool RedactPDFByColor(const CQX_WideString& source, const CQX_WideString& target, uint32_t marker_color,
                      const RedactionNames* names, bool color_only, std::string* failure_reason) try {
  QxDebugOutput(QX_WIDE("RedactPDFByColor - begin"));
  if (const char* failure = Redact(source, target, marker_color, names, color_only, failure_reason)) {
    // An empty phrase leaves the engine's reason.
    if (failure_reason && *failure)
      *failure_reason = failure;
    return false;
  }
  QxDebugOutput(QX_WIDE("RedactPDFByColor - end"));
  return true;
} catch (const std::bad_alloc&) {
  // The phrase has 14 characters, which common standard libraries store inside the string itself,
  // so assigning it needs no memory.
  if (failure_reason)
    *failure_reason = "memory ran out";
  return false;
}

// True does not prove that anything was redacted: it also comes back when redaction is off or
// declined, and the file is then left as it was. An `options` of 0x1000001 declines, since only
// the one bit is tested.
bool RedactDocument(const RedactionJob& job, bool enabled, const RedactionNames* names, bool color_only) {
  if (!enabled || (job.options & RedactionJob::kNoRedaction))
    return true;
  // The output is read where it lies: a copy in the temporary folder would be one more file that holds the secrets.
  if (RedactPDFByColor(job.output_path, job.output_path, kRedactionMarkerColor, names, color_only))
    return true;
  QxRemoveFile(job.output_path);
  return false;
}
