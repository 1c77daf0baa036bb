#include "addin/visio/visio_core.h"

#include <span>

#include "addin/converter/progress.h"
#include "addin/shell/rtl_layout.h"
#include "addin/visio/select_page_dialog.h"
#include "baselib/text/escaping.h"
#include "baselib/win/wide_text.h"
#include "core/xml/element_node.h"

namespace {

constexpr short kSaveAsCommand = 1005;

}  // namespace

int VisioCore::getVbaVersion() {
  return OnComError(0, [this] { return ParseLeadingInt(application_.Get(L"Version").ToText()); });
}

bool VisioCore::HasActivePage() const {
  return OnComError(false, [this] { return static_cast<bool>(application_.Get(L"ActivePage").ToObject()); });
}

std::wstring VisioCore::getDocumentFullName() {
  return OnComError(std::wstring(), [this] { return ActiveDocument().Get(L"FullName").ToText(); });
}

bool VisioCore::saveDocument() {
  return OnComError(false, [this] {
    const Automation document = ActiveDocument();
    const std::wstring name = document.Get(L"FullName").ToText();
    // A drawing on a network share has no colon in its name.
    const bool has_file = name.find(L':') != std::wstring::npos || name.starts_with(L"\\\\");
    if (!has_file || document.Get(L"ReadOnly").ToBool())
      return application_.Get(L"DoCmd", {kSaveAsCommand}).ToInt() == 0;
    if (!document.Get(L"Saved").ToBool())
      document.Get(L"Save");
    return true;
  });
}

bool VisioCore::needSaveBeforeConvert(const std::wstring& name) {
  if (name.find_first_of(L"\\/") == std::wstring::npos)
    return true;
  return isReadOnly() || OnComError(false, [this] { return !ActiveDocument().Get(L"Saved").ToBool(); });
}

bool VisioCore::isReadOnly() {
  return OnComError(false, [this] { return ActiveDocument().Get(L"ReadOnly").ToBool(); });
}

bool VisioCore::customAction(Stage stage, ConversionContext* context) {
  ICommonInterface::customAction(stage, context);
  if (stage != Stage::BeforeConvert)
    return true;
  if (!HasActivePage() || !OnComError(false, [this] { return AskForPages(); }))
    return false;
  state().convert = ConvertWithProgress;
  state().progress = ReportConversionProgress;
  return true;
}

bool VisioCore::AskForPages() {
  page_names_.clear();
  CSelectPageDlg dialog(application_);
  const UniqueHook mirroring = MirrorNewWindows();
  if (dialog.DoModal(GetActiveWindow()) != IDOK)
    return false;
  page_mode_ = dialog.mode();
  page_names_ = dialog.page_names();
  return !page_names_.empty();
}

std::unique_ptr<COfficeDocmentInfo> VisioCore::createDocumentInfo() {
  auto job = std::make_unique<CVisioDocmentInfo>();
  job->host_application = application_.get();
  return job;
}

bool VisioCore::fillDocumentInfo(COfficeDocmentInfo& job) {
  if (!ICommonInterface::fillDocumentInfo(job))
    return false;
  auto& drawing = dynamic_cast<CVisioDocmentInfo&>(job);
  drawing.document_kind = DocumentKind::VisioDrawing;
  drawing.page_mode = page_mode_;
  drawing.page_names = page_names_;
  return FillVisioDocumentProperties(job) && !page_names_.empty();
}

bool VisioCore::FillVisioDocumentProperties(CDocumentInfo& job) const {
  if (!settings_.general.add_doc_info)
    return true;
  const std::pair<const wchar_t*, std::span<wchar_t>> fields[] = {
      {L"Title", job.title},       {L"Subject", job.subject},      {L"Creator", job.author},
      {L"Keywords", job.keywords}, {L"Description", job.comments}, {L"Company", job.company},
      {L"Manager", job.manager},   {L"Category", job.category}};
  return OnComError(false, [&] {
    const Automation document = ActiveDocument();
    for (const auto& [property, field] : fields)
      CopyTerminated(document.Get(property).ToText(), field.data(), field.size());
    return true;
  });
}

std::wstring VisioCore::ReadIdentifier(const std::wstring& name) const {
  return OnComError(std::wstring(), [&]() -> std::wstring {
    const Automation document = ActiveDocument();
    if (!document.Get(L"SolutionXMLElementExists", {name}).ToBool())
      return {};
    const std::string text = WideToUtf8(document.Get(L"SolutionXMLElement", {name}).ToText());
    const XmlElementPtr element = CXML_ElementNode::Parse(text.data(), text.size());
    return element ? element->GetAttrValue("Value").c_str() : L"";
  });
}

bool VisioCore::WriteIdentifier(const std::wstring& name, const std::wstring& value) const {
  return OnComError(false, [&] {
    const Automation document = ActiveDocument();
    if (!document)
      return true;
    if (value.empty()) {
      document.Get(L"DeleteSolutionXMLElement", {name});
    } else {
      document.Put(L"SolutionXMLElement",
                   {name, L"<SolutionXML Name=\"" + name + L"\" Value=\"" + EscapeXmlText(value) + L"\"/>"});
    }
    return true;
  });
}
