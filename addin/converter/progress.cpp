/*
 * Puts a progress dialog in front of a conversion. The calling thread converts while a second
 * thread runs the dialog, and a global pointer leads the converter's progress reports to it.
 * ProgressDisplay ties dialog, thread and pointer to one scope, so they are also released when the
 * conversion throws.
 */
#include "addin/converter/progress.h"

#include <process.h>

#include <utility>

#include "addin/converter/progress_dialog.h"
#include "addin/module/module.h"
#include "baselib/win/message_pump.h"

namespace {

constexpr unsigned kFinalPercentage = 99;

CProgressDLG* g_current_dialog = nullptr;

unsigned __stdcall ProgressThreadProc(void* dialog) {
  static_cast<CProgressDLG*>(dialog)->Run();
  return 0;
}

// Shows the dialog, and makes it the current one, for a scope. Without a thread the conversion runs unseen.
class ProgressDisplay {
 public:
  ProgressDisplay()
      : dialog_(AddinModule(), GetDesktopWindow()),
        thread_(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ProgressThreadProc, &dialog_, 0, nullptr))) {
    // RequestClose does nothing while there is no window. Without this wait an early request could
    // be lost, and the destructor would wait for a dialog that nobody closes.
    if (thread_)
      dialog_.WaitUntilReady();
    // The previous dialog is kept, so that a conversion started inside another one gives it back
    // at its end.
    outer_ = std::exchange(g_current_dialog, &dialog_);
  }

  ~ProgressDisplay() {
    g_current_dialog = outer_;
    dialog_.RequestClose();
    // The thread uses dialog_ until Run returns, so the member must not be destroyed before that.
    if (thread_)
      WaitPumpingMessages(thread_.get());
  }

  const CProgressDLG& dialog() const { return dialog_; }

 private:
  // Declared before thread_, because the new thread receives its address at once.
  CProgressDLG dialog_;
  UniqueHandle thread_;
  CProgressDLG* outer_;
};

}  // namespace

int ConvertWithProgress(CDocumentInfo& job, const ProgressCallback& progress, const PostSteps& steps) {
  const ProgressDisplay display;
  const int code = RunConversionJob(job, progress, steps);
  // Bypasses Report, so 99 percent also appears when a cancel came too late to stop the converter.
  if (code == 0)
    display.dialog().ShowPercentage(kFinalPercentage);
  return code;
}

int ReportConversionProgress(CONVERT_PROCEDURE, unsigned may_block, unsigned position, unsigned bound, void*) {
  return g_current_dialog ? g_current_dialog->Report(may_block != 0, position, bound) : kProgressGoOn;
}
