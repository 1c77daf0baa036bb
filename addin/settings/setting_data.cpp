/*
 * Moves a host's preferences between their members and a per-user file, and derives job flags from
 * them. Of the chosen template the base class stores only the name, and loading reads the template
 * itself anew. Reading and writing go through virtual methods, so a derived class can add values
 * and supplies the section and the file name.
 */
#include "addin/settings/setting_data.h"

#include "addin/converter/converter_api.h"
#include "baselib/win/path.h"

namespace {

constexpr int kUsptoStandard = 2;

// An unknown name falls back to Standard. The result is null when that is not on disk either.
CBL_DataExchangePtr OpenChosenTemplate(const std::wstring& name) {
  const SettingTemplates templates;
  return templates.Open(templates.NameOrStandard(name));
}

}  // namespace

uint32_t CGeneralSettingData::GetFlags() const {
  return view_result ? job_flag::kViewResult : 0;
}

void CGeneralSettingData::LoadSettingTemplate() {
  ReadTemplate(OpenChosenTemplate(default_setting_name));
}

void CGeneralSettingData::ReadTemplate(const CBL_DataExchangePtr& document) {
  ReadGeneralSettings(document, general_record);
  // A template without a standard sets this back to 0, so none is left over from the template
  // before.
  pdf_standard = ReadPDFStandard(document).value_or(0);
}

bool CGeneralSettingData::IsUSPTOTemplate() const {
  return IsUSPTOSetting(OpenChosenTemplate(default_setting_name));
}

// The USPTO check opens the template file again at each call, and its result takes precedence over
// the standard read earlier.
int CGeneralSettingData::GetPDFStandard() const {
  return IsUSPTOTemplate() ? kUsptoStandard : pdf_standard;
}

uint32_t COfficeSettingData::GetFlags() const {
  return general.GetFlags() | job_flag::kFromSettings | (create_bookmark ? job_flag::kCreateBookmarks : 0) |
         (add_tag ? job_flag::kAddTags : 0);
}

bool COfficeSettingData::Save() {
  WriteValues();
  const std::wstring path = FilePath();
  return !path.empty() && document_.SaveFile(path);
}

void COfficeSettingData::Load() {
  document_.LoadFile(FilePath());
  ReadValues();
}

void COfficeSettingData::WriteValues() {
  WriteSwitch("CreateBookMark", create_bookmark);
  WriteSwitch("AddTag", add_tag);
  WriteSwitch("ViewResult", general.view_result);
  WriteSwitch("OverWriteExistFile", general.overwrite_existing_file);
  document_.WriteString(GetSectionName(), "TargetPath", general.target_path);
  document_.WriteString(GetSectionName(), "DefaultSettingName", general.default_setting_name);
  WriteSwitch("AddDocInfo", general.add_doc_info);
}

void COfficeSettingData::ReadValues() {
  // These fallbacks differ from the member initializers: bookmarks and tags are off in a new
  // object, but on after a load that finds no value.
  create_bookmark = ReadSwitch("CreateBookMark", true);
  add_tag = ReadSwitch("AddTag", true);
  general.view_result = ReadSwitch("ViewResult", true);
  general.overwrite_existing_file = ReadSwitch("OverWriteExistFile", false);
  general.target_path = document_.ReadString(GetSectionName(), "TargetPath");
  general.default_setting_name = document_.ReadString(GetSectionName(), "DefaultSettingName", kStandardTemplate);
  general.add_doc_info = ReadSwitch("AddDocInfo", true);
  // Needs the template name that was read just above.
  general.LoadSettingTemplate();
}

std::wstring COfficeSettingData::FilePath() const {
  const std::wstring folder = JoinPath(GetSettingTemplateFolder(ProductCode::Editor), L"Office");
  // The folder is made on demand, when loading as well as when saving.
  return EnsureFolderExists(folder) ? JoinPath(folder, GetFileName()) : L"";
}
