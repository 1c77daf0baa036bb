#include "addin/conversion/common_interface.h"

#include "addin/converter/converter_library.h"
#include "addin/module/language.h"
#include "addin/module/log.h"
#include "addin/settings/setting_templates.h"
#include "addin/shell/messages.h"
#include "addin/shell/rtl_layout.h"
#include "baselib/product/installation.h"
#include "baselib/win/wide_text.h"

ICommonInterface::~ICommonInterface() {
  // A script that made the object itself never disconnects it.
  disconnect();
}

void ICommonInterface::connect() {
  LogDebug(L"ICommonInterface::connect g_nVbaVersion: %d", getVbaVersion());
  m_bUseRedacted = true;
  LogDebug(L"ICommonInterface::connect m_bUseRedacted: %d", m_bUseRedacted);
}

void ICommonInterface::disconnect() {
  ribbon_ = {};
  rights_ = {};
  bridges_ = {};
  // Only a connected add-in can convert, so an object that never was must leave the converter to the one that is.
  if (std::exchange(m_bUseRedacted, false))
    UnloadConverterLibrary();
}

void ICommonInterface::InvalidateRibbon() const {
  if (ribbon_)
    ribbon_.Get(L"Invalidate");
}

bool ICommonInterface::customAction(Stage stage, ConversionContext*) {
  if (stage == Stage::BeforeConvert)
    state_.flags = (state_.flags & ~job_flag::kClearedBeforeConversion) | job_flag::kSetBeforeConversion;
  return true;
}

bool ICommonInterface::checkBeforeConvert(bool ask) {
  if (getDocumentFullName().empty()) {
    ShowMessage(nullptr, IDS_NO_FILE_NAME, MB_OK);
    return false;
  }
  for (bool tried = false; needSaveBeforeConvert(getDocumentFullName()); tried = true) {
    // Only the user's Cancel would end the repetition.
    if (tried && !ask)
      return false;
    const UINT question = isReadOnly() ? IDS_SAVE_READ_ONLY : IDS_SAVE_FIRST;
    if (ask && ShowMessage(nullptr, question, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
      conversionCancelled();
      return false;
    }
    if (!SaveForConversion())
      return false;
  }
  return true;
}

bool ICommonInterface::SaveForConversion() {
  const RtlLayoutScope mirrored;
  // A document saved as a table of values has lost its layout.
  if (!saveDocument() || EndsWithIgnoreCase(getDocumentFullName(), L".csv")) {
    ShowMessage(nullptr, IDS_SAVE_FAILED, MB_ICONWARNING);
    return false;
  }
  return !getDocumentFullName().empty();
}

bool ICommonInterface::fillDocumentInfo(COfficeDocmentInfo& job) {
  job.flags = state_.flags;
  job.document_kind = DocumentKind::Unknown;
  job.setting_name = getSettingData().general.default_setting_name;
  CopyTerminated(LoadText(IDS_PRODUCER, GetPrinterDriverVersion(ProductCode::Editor)), job.producer,
                 std::size(job.producer));
  CopyTerminated(LoadText(IDS_COMPANY), job.application_name, std::size(job.application_name));
  job.reserved_switch = 0;
  // A drawing deep in a synchronised folder, or opened from a web address, can have a name that the converter cannot
  // take, and the user must hear why nothing happens.
  if (!SetJobPath(job.source_path, getDocumentFullName())) {
    if (!(job.flags & job_flag::kSilent))
      ShowMessage(nullptr, IDS_NAME_TOO_LONG, MB_ICONWARNING);
    return false;
  }
  return SetJobPath(job.target_path, state_.output_path) &&
         SetJobPath(job.setting_file, SettingTemplates().FileOf(job.setting_name));
}

bool ICommonInterface::hasMarks() {
  return OnComError(false, [this] {
    const auto marks = marks_by_document_.find(getDocumentKey());
    return marks != marks_by_document_.end() && !marks->second.empty();
  });
}

bool SetJobPath(wchar_t (&field)[CDocumentInfo::kPathCapacity], const std::wstring& path) {
  if (path.size() >= std::size(field)) {
    LogError(L"The path is too long for the converter: %s", path.c_str());
    return false;
  }
  CopyTerminated(path, field, std::size(field));
  return true;
}
