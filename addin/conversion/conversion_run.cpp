/*
 * Carries one conversion from the settings to the written file. Execute builds the run and passes
 * it to the command, which calls the steps. GatherMarks and PrepareJob must come before Convert,
 * because CallConverter reads the marks flag of the one and dereferences the job that the other
 * creates. A failing step throws through Require, and Execute turns that into false.
 */
#include "addin/conversion/conversion_run.h"

#include <stdexcept>

#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/shell/output_file.h"

namespace {

void Require(bool done, const char* failure) {
  if (!done)
    throw std::runtime_error(failure);
}

}  // namespace

bool ConversionRun::Execute(ICommonInterface& core, const std::function<bool(ConversionRun&)>& command) {
  ConversionRun run(core);
  bool done = false;
  bool finish = false;
  try {
    finish = done = command(run);
  } catch (...) {
    // After an exception the host is finished only if PrepareJob had been entered. `done` is still
    // false then, so the answer is false whatever finishConversion says.
    finish = run.must_finish_;
  }
  run.state_.email_afterwards = false;
  run.state_.standard_redaction = false;
  return finish && OnComError(false, [&core] { return core.finishConversion(); }) && done;
}

bool ConversionRun::Begin() {
  // Without automation the settings replace the whole flag word, so a bit for this run has to be
  // added after Begin.
  if (!(state_.flags & job_flag::kFromAutomation))
    state_.flags = core_.getSettingData().GetFlags();
  Require(core_.customAction(ICommonInterface::Stage::BeforeConvert, nullptr), "before convert, custom action fail!");
  return core_.checkBeforeConvert(true);
}

void ConversionRun::GatherMarks() {
  has_marks_ = core_.hasMarks();
  if (!has_marks_ || !(state_.standard_redaction || (state_.flags & job_flag::kFromTemplateMenu)))
    return;
  LogDebug(L"GetPageAndTagesInfo-begin");
  // Without the marks' places, the PDF would pass for redacted and not be.
  Require(core_.GetPageAndTagesInfo(), "the marks could not be located");
  LogDebug(L"GetPageAndTagesInfo-end");
}

bool ConversionRun::PrepareJob() {
  // Set before the call, so that finishConversion also follows when prepareConversion throws.
  must_finish_ = true;
  if (!core_.prepareConversion())
    return false;
  job_ = core_.createDocumentInfo();
  Require(core_.fillDocumentInfo(*job_) && SetJobPath(job_->language_pack, AddinLanguage().GetLanguageFilePath()),
          "para get fail!");
  return true;
}

int ConversionRun::CallConverter() {
  const PostSteps steps{.redact = has_marks_ && state_.standard_redaction,
                        .marks = &state_.redaction_marks,
                        .color_only = state_.redact_by_color_only,
                        .context = &context_};
  return (state_.convert ? state_.convert : RunConversionJob)(*job_, state_.progress, steps);
}

void ConversionRun::Convert() {
  auto output = std::make_unique<FileReplacement>(TargetPathOf(*job_));
  // If the output is not ready, the converter is not called: ReportJobFailure answers -118, which
  // is not 0, and Require throws.
  Require((output->IsReady() ? CallConverter() : ReportJobFailure(*job_, kOutputNotWritable)) == 0, "convert fail!");
  state_.output_path = TargetPathOf(*job_);
  output->SetWrittenPath(state_.output_path);
  Require(core_.customAction(ICommonInterface::Stage::AfterConvert, &context_), "after convert, custom action fail!");
  // A menu-driven run hands the uncommitted replacement to the shared state, where it outlives
  // this call. Otherwise the commit waits until the host's step has succeeded.
  if (state_.menu_driven)
    state_.uncommitted_output = std::move(output);
  else
    output->Commit();
}
