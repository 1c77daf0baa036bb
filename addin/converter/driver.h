#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "addin/converter/converter_api.h"
#include "redaction/redaction_names.h"

// Scratch space that a conversion shares with the host's step after it.
using ConversionContext = std::array<std::byte, 1800>;

// What follows the converter's work.
struct PostSteps {
  bool redact = false;
  // False skips the redaction step altogether.
  bool enabled = true;
  const RedactionNames* marks = nullptr;
  bool color_only = false;
  // With one, the PDF library is started for the steps that follow.
  ConversionContext* context = nullptr;
};

// Results of the driver, beside 0 and the converter's own codes.
inline constexpr int kConverterMissing = -3;
inline constexpr int kOutputNotWritable = -118;
inline constexpr int kPdfCreationFailed = -122;

// Converts and then runs the post-steps. A failure is shown to the user unless the job is silent.
[[nodiscard]] int RunConversionJob(CDocumentInfo& job, const ProgressCallback& progress, const PostSteps& steps);
using ConversionFunction = decltype(&RunConversionJob);

// Shows the message for an error code, which it answers unchanged.
int ShowConversionError(int code, HWND owner = nullptr);
// The same unless the job is silent.
int ReportJobFailure(const CDocumentInfo& job, int code);

// The job's target path, whatever the converter has left in the field.
std::wstring TargetPathOf(const CDocumentInfo& job);
