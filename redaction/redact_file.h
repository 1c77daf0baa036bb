#pragma once

#include <string>

#include "core/text/wide_string.h"
#include "redaction/redaction_names.h"

// Writes a redacted copy of a PDF file, starting the PDF library if need be. The target, which may be the source
// itself, is replaced in one step when all went well; after false it is as it was. `names` may be null. Given
// `failure_reason`, a failure puts there what went wrong and where, in a line.
[[nodiscard]] bool RedactPDFByColor(const CQX_WideString& source, const CQX_WideString& target, uint32_t marker_color,
                                    const RedactionNames* names, bool color_only,
                                    std::string* failure_reason = nullptr);

// What redaction needs to know of a conversion.
struct RedactionJob {
  // The bit of `options` with which a job declines redaction.
  static constexpr uint32_t kNoRedaction = 0x1000000;

  CQX_WideString output_path;
  uint32_t options = 0;
};

// Redacts the converter's output in place, if that is `enabled` and not declined. When it fails, the output is deleted,
// so that nobody takes it for redacted.
[[nodiscard]] bool RedactDocument(const RedactionJob& job, bool enabled, const RedactionNames* names, bool color_only);
