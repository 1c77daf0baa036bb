/*
 * Builds the content of the ribbon's dynamic redaction menu and carries out the clicks in it and
 * on the marking buttons. Building the menu also renews the templates that the rights management
 * remembers, and a click on a template's button is later resolved against them.
 * `RunTemplateCommand` converts the document first, then `Protect` makes the wrapper and encrypts
 * the PDF, and the output is committed last. The command state of the core carries flags, paths
 * and the uncommitted output between these steps.
 */
#include "addin/followup/redaction_menu.h"

#include <utility>

#include "addin/conversion/create_command.h"
#include "addin/followup/wrapper_document.h"
#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/shell/delivery.h"
#include "addin/shell/messages.h"
#include "baselib/product/plugins.h"
#include "baselib/product/switches.h"
#include "baselib/text/escaping.h"

namespace {

bool IsRmsPluginEnabled(ICommonInterface& core) {
  // In FIPS mode the plug-in is off whatever the administrator's lists say.
  return !IsFIPSModeEnabled(false) && core.admission().Admits(kRmsPlugin);
}

// The end of a control's tag. An ampersand of these texts is an access key.
std::wstring LabelAndTips(UINT label_id, UINT supertip_id) {
  const std::wstring label = EscapeXmlText(LoadText(label_id));
  return L"label=\"" + label + L"\" screentip=\"" + label + L"\" supertip=\"" + EscapeXmlText(LoadText(supertip_id)) +
         L"\"/>";
}

void MarkSelection(ICommonInterface& core) {
  if (core.markSelectedObject() == ICommonInterface::kNothingSelected)
    ShowMessage(nullptr, IDS_SELECT_BEFORE_MARKING, MB_ICONINFORMATION);
}

// False for the id of any other control.
bool OnMarkingButton(ICommonInterface& core, const std::wstring& id) {
  bool& by_selection = core.state().mark_by_selection;
  if (id == L"TolvaSplitMenuRemove") {
    core.removeAllMarks();
    return true;
  }
  // The mode outlives the click, so the plain split button repeats the last choice. After a click
  // on the item for selections, `SplitMarkButton` marks the selection until the other item is
  // chosen.
  if (id == L"TolvaSplitMenuMark" || id == L"TolvaSplitMenuSelect")
    by_selection = id == L"TolvaSplitMenuSelect";
  else if (id != L"SplitMarkButton")
    return false;
  if (by_selection)
    MarkSelection(core);
  else
    core.markRedactionArea();
  return true;
}

// The host's working files hold the unprotected document, so they go however the command ends.
struct WorkingFiles : ICommonInterface::RedactionFiles {
  ~WorkingFiles() {
    for (const std::wstring* path : {&redacted, &wrapper}) {
      if (!path->empty())
        DeleteFileW(path->c_str());
    }
  }
};

// With both paths empty, the template is applied without a wrapper, and the result of the
// preparation does not matter. With either path set, the preparation and the making of the wrapper
// must both succeed.
bool Protect(ICommonInterface& core, const RmsTemplateChoice& choice) {
  const WorkingFiles files{core.getRedactionFiles()};
  const CommandState& state = core.state();
  const bool prepared = core.prepareWrapper(files.wrapper);
  if (!files.redacted.empty() || !files.wrapper.empty()) {
    LogDebug(L"Redact...");
    // Readers without rights will see the wrapper, so it must not go out unredacted.
    if (!prepared ||
        !MakeWrapperDocument(files.wrapper, files.redacted, state.redaction_marks, state.redact_by_color_only))
      return false;
  }
  // The working files are deleted when this function is left, hence after the library has read the
  // wrapper.
  return core.rights().ApplyRmsTemplate(choice, state.output_path, files.wrapper);
}

}  // namespace

std::wstring BuildRedactionMenu(ICommonInterface& core) {
  std::wstring xml =
      L"<menu xmlns=\"http://schemas.microsoft.com/office/2006/01/customui\">"
      L"<button id=\"TolvaRedactStandardButton\" onAction=\"OnClickTolvaRedacted\" getEnabled = "
      L"\"OnTolvaButtonEnable\" " +
      LabelAndTips(IDS_STANDARD_REDACTION, IDS_STANDARD_REDACTION_TIP);
  RightsManagement& rights = core.rights();
  // This happens even if no templates follow, so that no id of an earlier menu can still start a
  // command.
  rights.ForgetMenus();
  if (IsRmsPluginEnabled(core) && rights.LoadRmsLibrary()) {
    const std::wstring texts = LabelAndTips(IDS_RMS_REDACTION, IDS_RMS_REDACTION_TIP);
    if (rights.IsSignedIn())
      xml += L"<menu id=\"TolvaRedactMenu\" " + texts + rights.BuildRmsMenus();
    else
      xml += L"<button id=\"TolvaRedactRMSButton\" onAction=\"OnClickTolvaRedacted\" " + texts;
  }
  return xml + L"</menu>";
}

void OnRedactionButton(ICommonInterface& core, const std::wstring& control_id) {
  // Marking comes before the checks below: it needs the plug-in to be present, but not to be
  // admitted or signed in.
  if (!IsRMSPluginPresent(ProductCode::Editor) || control_id.empty() || OnMarkingButton(core, control_id))
    return;
  if (control_id == L"TolvaRedactStandardButton") {
    core.state().standard_redaction = true;
    RunPdfConversion(core);
    core.afterCommand();
  } else if (!IsRmsPluginEnabled(core)) {
    return;
  } else if (control_id != L"TolvaRedactRMSButton") {
    // An id that matches none of the fixed ones is taken for a template's button. If the last menu
    // did not offer it, the command ends without converting.
    RunTemplateCommand(core, control_id);
    core.afterCommand();
  } else if (core.rights().LoadRmsLibrary() && core.rights().SignIn() && core.ribbon()) {
    // Office then asks for the control's content again, and the menu can offer templates in place
    // of the sign-in button.
    core.ribbon().Get(L"InvalidateControl", {L"dynamic"});
  }
}

bool RunTemplateCommand(ICommonInterface& core, const std::wstring& control_id) {
  // The choice is a copy, so a menu that is rebuilt during the conversion cannot change it.
  const std::optional<RmsTemplateChoice> choice = core.rights().FindTemplate(control_id);
  if (!choice)
    return false;
  CommandState& state = core.state();
  // The flag is cleared first, so that finding it set after the conversion means that this run has
  // set it.
  state.flags &= ~job_flag::kFromTemplateMenu;
  state.menu_driven = true;
  const bool converted = RunPdfConversion(core);
  state.menu_driven = false;
  const bool marks_were_hidden = state.flags & job_flag::kFromTemplateMenu;
  state.flags &= ~job_flag::kFromTemplateMenu;
  // From here on this function owns the output, and each return before the commit gives it up.
  std::unique_ptr<FileReplacement> output = std::move(state.uncommitted_output);
  // A run that ended before that has changed nothing, and the user may just have refused to save.
  if (marks_were_hidden) {
    core.showMarks(true);
    core.saveDocument();
  }
  if (!converted)
    return false;

  if (!Protect(core, *choice)) {
    // The PDF is still unprotected here, so it goes before the message box can keep the function
    // waiting.
    output.reset();
    LogError(L"The PDF could not be protected and was removed");
    ShowConversionError(kPdfCreationFailed);
    return false;
  }
  // The output becomes final only after the encryption, and the viewer is started after that.
  output->Commit();
  if (core.getSettingData().general.view_result)
    LaunchViewer(state.output_path);
  return true;
}
