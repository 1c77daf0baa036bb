#include "addin/visio/visio_options_panel.h"

#include "addin/module/language.h"
#include "addin/module/module.h"
#include "addin/settings/settings_page.h"
#include "addin/shell/messages.h"
#include "baselib/system/combo_box.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr int kRetainAll = 0;
constexpr int kFlattenAll = 1;
constexpr int kVisibleChoices = 10;

// Optional content came with PDF 1.5. A version of 0 leaves the choice to the converter.
constexpr int kFirstVersionWithLayers = 15;
// PDF/UA is always tagged.
constexpr int kPdfUaStandard = 9;

}  // namespace

CVisioComDlg::CVisioComDlg(const CVisioSettingData& settings)
    : DialogFrame(IDD_VISIO_PANEL),
      create_bookmark_(settings.create_bookmark),
      retain_layers_(settings.retain_layers),
      add_tag_(settings.add_tag),
      pdf_a_(settings.general.GetPDFStandard() != 0),
      pdf_version_(settings.general.GetPDFVersion()) {}

void CVisioComDlg::CopyTo(CVisioSettingData& settings) const {
  settings.create_bookmark = create_bookmark_;
  settings.add_tag = add_tag_;
  settings.retain_layers = retain_layers_;
}

void CVisioComDlg::SetDefault() {
  create_bookmark_ = true;
  retain_layers_ = true;
  add_tag_ = false;
  UpdateControls();
}

bool CVisioComDlg::Create(HWND parent, const CBL_Rect& place) {
  if (!CreateAsChild(parent))
    return false;
  MoveWindow(window_, place.left, place.top, place.Width(), place.Height(), TRUE);
  ShowWindow(window_, SW_SHOW);
  return true;
}

void CVisioComDlg::UpdateControls() {
  CheckDlgButton(window_, IDC_BOOKMARKS, create_bookmark_);
  CheckDlgButton(window_, IDC_TAGGED, add_tag_);
  const bool layers_allowed = !pdf_a_ && (pdf_version_ == 0 || pdf_version_ >= kFirstVersionWithLayers);
  retain_layers_ = retain_layers_ && layers_allowed;
  Layers().Select(retain_layers_ ? kRetainAll : kFlattenAll);
  Layers().EnableWindow(layers_allowed);
}

void CVisioComDlg::SetOption(const std::wstring& name, const std::wstring& value) {
  if (name == L"RetainLayers")
    retain_layers_ = value == L"1";
  if (name == L"Bookmark")
    create_bookmark_ = value == L"1";
  if (name == L"PDFA")
    pdf_a_ = value == L"1";
  if (name == L"PdfVersion")
    pdf_version_ = ParseLeadingInt(value);
}

void CVisioComDlg::SetPdfStandard(int standard, int version) {
  pdf_version_ = version;
  pdf_a_ = standard != 0;
  add_tag_ = add_tag_ || standard == kPdfUaStandard;
  EnableWindow(Item(IDC_TAGGED), standard != kPdfUaStandard);
  UpdateControls();
}

INT_PTR CVisioComDlg::ProcessWindowMessage(UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      // The focus stays where the sheet puts it.
      return FALSE;
    case WM_ERASEBKGND:
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, OnEraseBackground(reinterpret_cast<HDC>(wparam)));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      return reinterpret_cast<INT_PTR>(OnCtlColorStatic(reinterpret_cast<HDC>(wparam)));
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

void CVisioComDlg::OnInitDialog() {
  Layers().InsertString(kRetainAll, LoadText(IDS_RETAIN_ALL));
  Layers().InsertString(kFlattenAll, LoadText(IDS_FLATTEN_ALL));
  UpdateControls();
  SetComboBoxVisibleItems(Item(IDC_LAYERS), kVisibleChoices);
}

void CVisioComDlg::OnCommand(int id, UINT code) {
  if (id == IDC_BOOKMARKS)
    create_bookmark_ = IsDlgButtonChecked(window_, id) == BST_CHECKED;
  if (id == IDC_TAGGED)
    add_tag_ = IsDlgButtonChecked(window_, id) == BST_CHECKED;
  if (id == IDC_LAYERS && code == CBN_SELCHANGE)
    retain_layers_ = Layers().GetSelection() == kRetainAll;
}

CBL_ComboBox CVisioComDlg::Layers() const {
  return CBL_ComboBox(Item(IDC_LAYERS));
}

bool EditVisioSettings(CVisioSettingData& settings) {
  CVisioComDlg options(settings);
  CSettingBaseDlg page(AddinModule(), GetActiveWindow());
  page.SetGeneralSettings(settings.general);
  page.SetOptionsPanel(options);
  if (!PopUpSettingDlg(page)) {
    // The profile manager may have changed the template meanwhile.
    settings.ReloadSettingTemplate();
    return false;
  }
  settings.general = page.GetGeneralSettings();
  options.CopyTo(settings);
  if (!settings.Save())
    ShowMessage(nullptr, IDS_CANNOT_WRITE, MB_ICONWARNING);
  return true;
}
