#pragma once

#include <functional>
#include <memory>

#include "addin/conversion/common_interface.h"

// One run of a command that converts the document: the steps that such commands share, in the order in which they are
// called. A step that answers false has dealt with the user; one that fails throws.
class ConversionRun {
 public:
  // Calls `command` with a new run, and finishes the conversion when that answers true. No exception leaves, and the
  // state that describes a single run is cleared however it ends.
  static bool Execute(ICommonInterface& core, const std::function<bool(ConversionRun&)>& command);

  // Reads the settings, lets the host ask its questions and has the document saved.
  [[nodiscard]] bool Begin();
  // Has the host locate its marks, if this run redacts.
  void GatherMarks();
  // Prepares the host and fills the job. The core's output path must have been decided.
  [[nodiscard]] bool PrepareJob();
  // Converts and runs the host's step after it. On failure the file at the output path is as it was before.
  void Convert();
  // Only the conversion itself, with the result of RunConversionJob.
  [[nodiscard]] int CallConverter();

  COfficeDocmentInfo& job() { return *job_; }

 private:
  explicit ConversionRun(ICommonInterface& core) : core_(core), state_(core.state()) {}

  ICommonInterface& core_;
  CommandState& state_;
  std::unique_ptr<COfficeDocmentInfo> job_;
  ConversionContext context_{};
  bool has_marks_ = false;
  bool must_finish_ = false;
};
