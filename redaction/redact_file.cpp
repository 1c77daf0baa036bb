#include "redaction/redact_file.h"

#include <new>

#include "core/io/replacement_file.h"
#include "core/platform/raw_file.h"
#include "core/platform/system.h"
#include "pdf/document/parser/parser.h"
#include "pdf/document/writer/creator.h"
#include "pdf/startup/pdf_library.h"
#include "redaction/redaction.h"

namespace {

bool WriteRedacted(const CQX_WideString& source, IQX_StreamWrite& target, uint32_t marker_color,
                   const RedactionNames* names, bool color_only, const char** failure_reason) {
  VUZE_Parser parser;
  const ReleasePtr<IRedaction> engine = CreateRedaction();
  if (!engine || parser.StartParse(source.c_str()) != ParseResult::Success)
    return false;
  engine->SetFillColor(marker_color);
  if (names)
    engine->SetAreas(*names);
  // A failed read looks like a missing object, which might have held a marker.
  if (!engine->Redact(parser.GetDocument(), nullptr, nullptr, color_only, true)) {
    if (failure_reason && *engine->FailureReason())
      *failure_reason = engine->FailureReason();
    return false;
  }
  if (parser.HasReadFailed())
    return false;
  VUZE_Creator writer(parser.GetDocument());
  writer.SetReachableOnly(true);
  // Programs that know nothing of PDF read metadata streams.
  writer.SetCompressMetadata(false);
  return writer.Create(target);
}

}  // namespace

bool RedactPDFByColor(const CQX_WideString& source, const CQX_WideString& target, uint32_t marker_color,
                      const RedactionNames* names, bool color_only, const char** failure_reason) try {
  QxDebugOutput(QX_WIDE("RedactPDFByColor - begin"));
  ReplacementFile file(target);
  if (!file.Stream() || !InitPdfLibrary() ||
      !WriteRedacted(source, *file.Stream(), marker_color, names, color_only, failure_reason) || !file.Commit())
    return false;
  QxDebugOutput(QX_WIDE("RedactPDFByColor - end"));
  return true;
} catch (const std::bad_alloc&) {
  return false;
}

bool RedactDocument(const RedactionJob& job, bool enabled, const RedactionNames* names, bool color_only) {
  if (!enabled || (job.options & RedactionJob::kNoRedaction))
    return true;
  // The output is read where it lies: a copy in the temporary folder would be one more file that holds the secrets.
  if (RedactPDFByColor(job.output_path, job.output_path, kRedactionMarkerColor, names, color_only))
    return true;
  QxRemoveFile(job.output_path);
  return false;
}
