/*
 * Runs the panel for the template, the target folder, the handling of existing files and two check
 * boxes. The controls are filled from the general settings, and the handlers write changes back at
 * once, so there is no separate step that applies them. A template picked in the list and one
 * named by a message both go through ChooseTemplate, which reads the template, refreshes the
 * description and notifies the parent. Each SettingTemplates object is a snapshot of the disk, so
 * these paths make a new one.
 */
#include "addin/settings/general_panel.h"

#include <algorithm>
#include <iterator>

#include "addin/module/language.h"
#include "addin/shell/delivery.h"
#include "baselib/product/installation.h"
#include "baselib/system/combo_box.h"
#include "baselib/ui/folder_browser.h"
#include "baselib/win/path.h"

namespace {

constexpr int kVisibleTemplates = 50;
constexpr int kVisibleChoices = 20;

// A built-in template, whose name and description are shown in the user's language.
struct SettingPreset {
  // The name under which the template is stored. It is what default_setting_name receives,
  // whatever language the list shows.
  std::wstring_view name;
  UINT display_name_id;
  UINT description_id;
};

constexpr SettingPreset SettingPresetTable[] = {
    {L"High Quality Print", IDS_HIGH_QUALITY, IDS_HIGH_QUALITY_DESCRIPTION},
    {L"PDF/A-1b", IDS_PDFA, IDS_PDFA_DESCRIPTION},
    {L"PDF/UA-1", IDS_PDFUA, IDS_PDFUA_DESCRIPTION},
    {L"Smallest File Size", IDS_SMALLEST, IDS_SMALLEST_DESCRIPTION},
    {L"Standard", IDS_STANDARD, IDS_STANDARD_DESCRIPTION},
    {L"USPTO", IDS_USPTO, IDS_USPTO_DESCRIPTION},
};

// Finds the preset whose given member equals the value, or null. The one table thus serves both
// directions, from name to texts and from text id back to name. type_identity_t keeps the value
// out of deduction, so that a std::wstring can convert to the member's string_view.
template <class Field>
const SettingPreset* FindPreset(Field SettingPreset::*field, std::type_identity_t<Field> value) {
  const auto* preset = std::ranges::find(SettingPresetTable, value, field);
  return preset == std::end(SettingPresetTable) ? nullptr : preset;
}

}  // namespace

CGeneralSetttingDlg::CGeneralSetttingDlg(HINSTANCE instance, HWND parent, CGeneralSettingData& general)
    : CBL_Dialog(instance, parent, IDD_GENERAL_PANEL), general_(general) {}

bool CGeneralSetttingDlg::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message != kChooseTemplateMessage)
    return CBL_Dialog::DialogProc(window, message, wparam, lparam, result);
  const SettingTemplates templates;
  // The position was counted by the sender, so it is checked against the templates that are on
  // disk now. One that is out of range changes nothing.
  if (lparam >= 0 && lparam < std::ssize(templates.files())) {
    ChooseTemplate(templates, std::next(templates.files().begin(), lparam)->first);
    // Rebuilds the list from the same snapshot. ChooseTemplate has already stored the name, so its
    // entry becomes the selected one.
    FillTemplateList(templates);
  }
  result = 1;
  return true;
}

bool CGeneralSetttingDlg::OnInitDialog() {
  AddinLanguage().TranslateDialog(window_, IDD_GENERAL_PANEL);
  const SettingTemplates templates;
  // Must come before ShowDescription, because it sets current_name_, by which the description is
  // found.
  FillTemplateList(templates);
  FillOutputLists();
  CheckDlgButton(IDC_VIEW_RESULT, general_.view_result);
  CheckDlgButton(IDC_ADD_DOC_INFO, general_.add_doc_info);
  ShowDescription(templates);
  return true;
}

void CGeneralSetttingDlg::FillTemplateList(const SettingTemplates& templates) {
  const CBL_ComboBox list = Combo(IDC_TEMPLATE);
  list.Clear();
  SetComboBoxVisibleItems(GetDlgItem(IDC_TEMPLATE), kVisibleTemplates);
  // When the stored template is gone, the panel shows Standard, but default_setting_name keeps the
  // old name until a template is chosen.
  current_name_ = templates.NameOrStandard(general_.default_setting_name);
  int chosen = 0;
  for (const auto& [name, file] : templates.files()) {
    const SettingPreset* preset = FindPreset(&SettingPreset::name, name);
    const UINT text_id = preset ? preset->display_name_id : 0;
    // The text id is kept as item data, through which OnSelChange gets from a translated text back
    // to the stored name. A template that is no preset carries 0 and is identified by its text.
    const int position = list.InsertString(list.GetCount(), preset ? LoadText(text_id) : name, text_id);
    if (name == current_name_)
      chosen = position;
  }
  list.Select(chosen);
}

void CGeneralSetttingDlg::FillOutputLists() {
  for (int id : {IDC_TARGET_FOLDER, IDC_FILE_EXISTS})
    SetComboBoxVisibleItems(GetDlgItem(id), kVisibleChoices);
  const CBL_ComboBox folders = Combo(IDC_TARGET_FOLDER);
  // This selection stands only when there is no target path, since the next one replaces it.
  folders.Select(folders.AddString(LoadText(IDS_PROMPT_FOR_NAME)));
  if (!general_.target_path.empty())
    folders.Select(folders.AddString(general_.target_path));

  const CBL_ComboBox existing = Combo(IDC_FILE_EXISTS);
  // The positions carry the meaning: OnSelChange takes anything above 0 as overwrite.
  existing.InsertString(0, LoadText(IDS_PROMPT_USER));
  existing.InsertString(1, LoadText(IDS_OVERWRITE));
  existing.Select(general_.overwrite_existing_file ? 1 : 0);
}

void CGeneralSetttingDlg::ShowDescription(const SettingTemplates& templates) {
  const SettingPreset* preset = FindPreset(&SettingPreset::name, current_name_);
  // A preset is described by a string resource, any other template by the text in its own file.
  const std::wstring text =
      preset ? LoadText(preset->description_id) : ReadSettingDescription(templates.Open(current_name_));
  SetDlgItemText(IDC_DESCRIPTION, text.c_str());
}

void CGeneralSetttingDlg::ChooseTemplate(const SettingTemplates& templates, const std::wstring& name) {
  general_.default_setting_name = current_name_ = name;
  // Cleared first, because reading leaves untouched what the template lacks, and values of the
  // previous template would remain.
  general_.general_record = {};
  general_.ReadTemplate(templates.Open(name));
  ShowDescription(templates);
  // This call returns only after the parent has handled the message. The settings must be complete
  // by now, because the page reads the standard and version from them.
  SendMessageW(parent_, kTemplateChangedMessage, 0, 0);
}

bool CGeneralSetttingDlg::OnSelChange(HWND control, int id) {
  const CBL_ComboBox list(control);
  const int selection = list.GetSelection();
  if (selection == CBL_ComboBox::kNone)
    return true;
  const std::wstring text = list.GetText(selection);
  if (id == IDC_FILE_EXISTS) {
    general_.overwrite_existing_file = selection > 0;
  } else if (id == IDC_TARGET_FOLDER) {
    // Text that names no existing folder, such as the prompt entry or a folder deleted since, is
    // stored as an empty path.
    general_.target_path = FolderExists(text) ? text : L"";
  } else if (id == IDC_TEMPLATE) {
    const SettingPreset* preset =
        FindPreset(&SettingPreset::display_name_id, static_cast<UINT>(list.GetItemData(selection)));
    ChooseTemplate(SettingTemplates(), preset ? std::wstring(preset->name) : text);
  }
  return true;
}

bool CGeneralSetttingDlg::OnClicked(HWND, int id) {
  if (id == IDC_VIEW_RESULT)
    general_.view_result = IsDlgButtonChecked(id);
  if (id == IDC_ADD_DOC_INFO)
    general_.add_doc_info = IsDlgButtonChecked(id);
  if (id == IDC_BROWSE)
    BrowseForTargetFolder();
  if (id == IDC_EDIT_TEMPLATE)
    StartProfileManager();
  return true;
}

void CGeneralSetttingDlg::BrowseForTargetFolder() {
  const std::optional<std::wstring> folder = PickFolder(window_, nullptr, 0);
  if (!folder)
    return;
  const CBL_ComboBox folders = Combo(IDC_TARGET_FOLDER);
  folders.Select(folders.AddString(*folder));
  // Selecting an entry from code raises no CBN_SELCHANGE in Win32, so the setting is stored here.
  general_.target_path = *folder;
}

void CGeneralSetttingDlg::StartProfileManager() const {
  const std::wstring program = JoinPath(GetProductInstallPath(ProductCode::Editor), L"ProfileConsole.exe");
  if (program.empty())
    return;
  // The shown text follows /ST and the stored name follows /C; they differ when a preset's name is
  // translated. The panel's handle is passed as a decimal number. Window handles have only 32
  // significant bits, even on 64-bit Windows, so HandleToLong loses nothing.
  const CBL_ComboBox list = Combo(IDC_TEMPLATE);
  // The program reads this text as it stands: without quotes, and with no blank after the 3.
  StartProgram(program, L" /ST " + list.GetText(list.GetSelection()) + L" /C " + current_name_ + L" /WIN " +
                            std::to_wstring(HandleToLong(window_)) + L" /R /SW 3/HideDocInfo /PDFUA ");
}
