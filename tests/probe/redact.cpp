/*
 * Redacts one file into another by the marker colour and reports a refusal as a Failure, with the
 * reason if there is one.
 */
#include "content/startup/pdf_library.h"
#include "redaction/redact_file.h"
#include "tests/probe/verbs.h"

namespace probe {

void Redact(const Arguments& arguments) {
  const CQX_WideString source = CQX_WideString::FromUTF8Text(arguments[0]);
  const CQX_WideString target = CQX_WideString::FromUTF8Text(arguments[1]);
  std::string reason;
  const bool redacted = RedactPDFByColor(source, target, kRedactionMarkerColor, nullptr, true, &reason);
  // Comes before the check, so that the library is shut down after a failed redaction too.
  ShutdownPdfLibrary();
  if (!redacted)
    throw Failure("cannot redact " + arguments[0] + (reason.empty() ? "" : ": " + reason));
}

}  // namespace probe
