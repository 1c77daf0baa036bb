#pragma once

#include "addin/converter/driver.h"

// RunConversionJob with the progress dialog, which runs on a thread of its own, in front of it.
[[nodiscard]] int ConvertWithProgress(CDocumentInfo& job, const ProgressCallback& progress, const PostSteps& steps);

// The ProgressCallback that feeds that dialog. Outside ConvertWithProgress it lets the converter go on.
int ReportConversionProgress(CONVERT_PROCEDURE stage, unsigned may_block, unsigned position, unsigned bound,
                             void* data);
