/*
 * Answers the create buttons and runs the conversion that turns the document into a PDF. A click
 * is matched by its control id, sets what it needs in the core's state and starts
 * RunPdfConversion, which passes its steps to ConversionRun::Execute. In between, the output path
 * is proposed, moved to the folder of the settings and confirmed. The steps share data through the
 * core's state, so the order in which flags and paths are set there matters.
 */
#include "addin/conversion/create_command.h"

#include <algorithm>
#include <cwctype>

#include "addin/conversion/conversion_run.h"
#include "addin/followup/upload_command.h"
#include "addin/ribbon/control_id.h"
#include "addin/shell/delivery.h"
#include "addin/shell/output_file.h"
#include "baselib/product/user_folders.h"
#include "baselib/win/path.h"

namespace {

// The path that the output is named after. Nothing when automation has named a file that is no PDF.
std::optional<std::wstring> ProposePath(ICommonInterface& core) {
  CommandState& state = core.state();
  if (state.target_path.empty())
    return core.getDocumentFullName();
  std::wstring extension = ExtensionOf(state.target_path);
  // Lowered before the test, so that REPORT.PDF passes as well.
  std::ranges::transform(extension, extension.begin(), std::towlower);
  if (extension.find(L"pdf") == std::wstring::npos)
    return std::nullopt;

  // A bare name such as report.pdf equals its own file name, so it gets the default output folder,
  // or the documents folder when there is none. A name with a folder stays as it is.
  if (GetFileNameWithExtension(state.target_path) == state.target_path) {
    const std::wstring folder = core.getDefaultOutputFolder();
    const std::wstring path = JoinPath(folder.empty() ? GetMyDocumentsFolder() : folder, state.target_path);
    if (path.empty())
      return std::nullopt;
    state.target_path = path;
  }
  return state.output_path = state.target_path;
}

bool DecideOutputFile(ICommonInterface& core) {
  std::optional<std::wstring> proposed = ProposePath(core);
  if (!proposed)
    return false;
  const CGeneralSettingData& settings = core.getSettingData().general;
  // A folder in the settings replaces the proposed one, also for automation: with D:\pdf, the
  // proposal C:\a\b.pdf becomes D:\pdf\b.pdf.
  const std::wstring& folder = settings.target_path;
  if (!folder.empty())
    proposed = JoinPath(folder, GetFileNameWithExtension(*proposed));

  const uint32_t flags = core.state().flags;
  // Automation gets the dialog only by its own bit, whatever the folder: flags 0x10 do not ask,
  // 0x30 do. A user is asked unless the settings name a folder.
  const bool ask = flags & job_flag::kFromAutomation ? flags & job_flag::kAskForFileName : folder.empty();
  const bool confirm = !settings.overwrite_existing_file;
  const auto chosen = ask ? ShowSaveAsDialog(*proposed, false, confirm) : CheckOutputFile(*proposed, confirm);
  if (!chosen) {
    core.conversionCancelled();
    return false;
  }
  core.state().output_path = *chosen;
  return true;
}

}  // namespace

bool RunPdfConversion(ICommonInterface& core) {
  return ConversionRun::Execute(core, [&core](ConversionRun& run) {
    CommandState& state = core.state();
    if (!run.Begin())
      return false;
    if (state.menu_driven) {
      core.showMarks(false);
      core.saveDocument();
      // Added after Begin, which may replace the flag word, and before GatherMarks, which locates
      // marks for this bit even when standard redaction is off.
      state.flags |= job_flag::kFromTemplateMenu;
    }
    run.GatherMarks();
    if (!DecideOutputFile(core))
      return false;
    core.beforeConversion();
    if (!run.PrepareJob())
      return false;
    run.Convert();

    if (state.email_afterwards)
      SendPdfByEmail(state.output_path);
    // The viewer starts for 0x8 but not for 0x1000008, where the template bit is set too.
    const uint32_t flags = run.job().flags;
    if ((flags & job_flag::kViewResult) && !(flags & job_flag::kFromTemplateMenu))
      LaunchViewer(state.output_path);
    return true;
  });
}

void OnCreateButton(ICommonInterface& core, const Automation& control) {
  core.beforeCommand();
  // A menu-driven run leaves this bit in the shared flag word, and Begin keeps the word when the
  // automation bit is set.
  core.state().flags &= ~job_flag::kFromTemplateMenu;
  const std::wstring id = RibbonControlId(control);
  if (id.empty())
    return;
  if (id == L"TolvaCreateButton" || id == L"BackstageSaveAsButton") {
    RunPdfConversion(core);
  } else if (id == L"TolvaEmailButton") {
    // RunPdfConversion reads this once the file is written. Execute clears it even after a
    // failure, so the next click does not mail by mistake.
    core.state().email_afterwards = true;
    RunPdfConversion(core);
  } else if (const Service* service = FindService(id)) {
    RunPdfConversionForECM(core, *service);
  }
  core.afterCommand();
}
