/*
 * Runs a job through the converter, then through redaction, and turns failures into messages.
 * RunConversionJob goes on to the redaction only after a 0 from the converter, and redacts the
 * file at the path that the converter left in the job. Each failure is reported once, at the point
 * where it arises, and its code goes back to the caller. A silent job takes the same path without
 * the messages.
 */
#include "addin/converter/driver.h"

#include <algorithm>
#include <utility>

#include "addin/converter/converter_library.h"
#include "addin/shell/messages.h"
#include "content/startup/pdf_library.h"
#include "redaction/redact_file.h"

namespace {

// Searched from the front for an exact match, so the order of the rows is free but a code may
// appear only once.
constexpr std::pair<int, UINT> kErrorTexts[] = {
    {-124, IDS_PDFA_FAILED},
    {kPdfCreationFailed, IDS_CREATION_ERROR},
    {-121, IDS_EMPTY_MAIL_FOLDER},
    {-120, IDS_DAMAGED_PDF},
    {kOutputNotWritable, IDS_CANNOT_WRITE},
    {-117, IDS_PORTFOLIO},
    {-116, IDS_NO_FOLDERS},
    {-112, IDS_PROTECTED_PDF},
    {-103, IDS_NO_DATA},
    {-102, IDS_CONVERT_ERROR},
    {-93, IDS_CONVERT_ERROR},
    {-55, IDS_BLANK_WORKBOOK},
    {-53, IDS_CONVERT_ERROR},
    {-45, IDS_NO_SLIDES},
    {-43, IDS_CONVERT_ERROR},
    {-33, IDS_CONVERT_ERROR},
    {-18, IDS_MISSING_ALTERNATE_TEXT},
    {-6, IDS_TRY_ANOTHER_FILE},
};

bool IsSilent(const CDocumentInfo& job) {
  return job.flags & job_flag::kSilent;
}

int PrepareConversion(CDocumentInfo& job, const ProgressCallback& progress) {
  const bool silent = IsSilent(job);
  IQXPDFConvertor* converter = LoadConverterLibrary();
  if (!converter) {
    if (!silent)
      ShowMessage(nullptr, IDS_MISSING_CONVERTER, MB_ICONERROR);
    return kConverterMissing;
  }
  const int code = converter->Convert(&job, progress, 0);
  if (code == 0 || silent)
    return code;
  // The callback's answer is ignored, as the conversion has already failed.
  // ReportConversionProgress does not read the data; position 0 lies within bound 0, so it sets
  // the bar back to 0 unless the user is being asked or has cancelled.
  int32_t failure_report = 4;
  if (progress)
    progress(kConvertNoStage, 0, 0, 0, &failure_report);
  return ShowConversionError(code);
}

// False when the output was to be redacted and is not; it has then been removed.
bool ExecuteConversion(const CDocumentInfo& job, const PostSteps& steps) {
  if (steps.context)
    InitPdfLibrary();
  // The job's flag word is passed on unchanged, so both names must stand for the same bit.
  static_assert(RedactionJob::kNoRedaction == job_flag::kFromTemplateMenu);
  // RedactDocument is also called when `redact` is false; only `enabled` keeps it from running.
  return !steps.enabled ||
         RedactDocument({CQX_WideString(TargetPathOf(job)), job.flags}, steps.redact, steps.marks, steps.color_only);
}

}  // namespace

int RunConversionJob(CDocumentInfo& job, const ProgressCallback& progress, const PostSteps& steps) {
  // PrepareConversion has already shown its own errors, so only a failed redaction is reported
  // below.
  if (const int code = PrepareConversion(job, progress))
    return code;
  return ExecuteConversion(job, steps) ? 0 : ReportJobFailure(job, kPdfCreationFailed);
}

int ShowConversionError(int code, HWND owner) {
  if (code == kConvertEndedQuietly)
    return code;
  const auto* row = std::ranges::find(kErrorTexts, code, &std::pair<int, UINT>::first);
  // For example, -112 gives IDS_PROTECTED_PDF, while -50 has no row and gives IDS_PRINT_ERROR.
  ShowMessage(owner, row == std::end(kErrorTexts) ? IDS_PRINT_ERROR : row->second, MB_ICONINFORMATION);
  return code;
}

int ReportJobFailure(const CDocumentInfo& job, int code) {
  return IsSilent(job) ? code : ShowConversionError(code);
}

std::wstring TargetPathOf(const CDocumentInfo& job) {
  return {std::begin(job.target_path), std::ranges::find(job.target_path, L'\0')};
}
