// The input is a PDF file, or else a page's content. Black is the marker colour, so that any file has markers.

#include <cstdlib>

#include "content/startup/pdf_library.h"
#include "redaction/redaction.h"
#include "tests/support/test_pdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InitPdfLibrary();
  const std::string input(data, data + size);
  TestPdf pdf(input.starts_with("%PDF") ? input : BuildPdf(OnePageObjects(input)));
  if (pdf.Result() != ParseResult::Success)
    return 0;
  const ReleasePtr<IRedaction> engine = CreateRedaction();
  engine->SetAreas({{1, {"name"}}});
  if (engine->Redact(&pdf.Document(), nullptr, nullptr, size % 2, size % 3))
    pdf.Save(0, true);
  // Every refusal says why, a want of memory too.
  else if (!*engine->FailureReason())
    std::abort();
  return 0;
}
