/*
 * Shows the settings page in a property sheet and places two child panels on it, at the positions
 * of placeholder controls. The options panel has to be set before the sheet opens, because the
 * page's size and its children depend on it. The general panel edits the page's own settings
 * directly. When its template changes, a message brings the page to pass the new PDF standard and
 * version to the options panel.
 */
#include "addin/settings/settings_page.h"

#include <algorithm>
#include <utility>

#include "addin/module/language.h"
#include "addin/module/log.h"
#include "baselib/ui/property_sheet.h"

namespace {

// The system tells a page's procedure nothing about the page before its first messages.
thread_local CSettingBaseDlg* g_attached_page = nullptr;

}  // namespace

CSettingBaseDlg::CSettingBaseDlg(HINSTANCE instance, HWND parent)
    : CBL_PropertyPage(instance, parent, IDD_SETTINGS_PAGE) {
  preferred_size_ = CBL_Size(AddinLanguage().GetDialogSize(IDD_SETTINGS_PAGE).value_or(SIZE{}));
}

void CSettingBaseDlg::SetOptionsPanel(IComBaseDlg& panel) {
  options_panel_ = &panel;
  // A temporary page, never shown by this code, that serves to measure the layout in pixels. It is
  // destroyed on return.
  const UniqueResource<HWND, ::DestroyWindow> page(
      CreateDialogParamW(instance_, MAKEINTRESOURCEW(IDD_SETTINGS_PAGE), nullptr, nullptr, 0));
  const std::optional<CBL_Size> wanted = page ? panel.GetPanelSize(page.get()) : std::nullopt;
  if (!wanted)
    return;
  const CBL_Rect whole = WindowRect(page.get());
  const CBL_Rect place = WindowRect(::GetDlgItem(page.get(), IDC_OPTIONS_PLACE));
  // The width can only grow, while the height follows the panel both ways. A 400 x 500 page with a
  // 380 x 200 place and a wanted size of 420 x 150 becomes 440 x 450.
  preferred_size_ = CBL_Size(whole.Width() + std::max<LONG>(0, wanted->cx - place.Width()),
                             whole.Height() + wanted->cy - place.Height());
}

const wchar_t* CSettingBaseDlg::GetTitle() {
  title_ = AddinLanguage().GetDialogText(IDD_SETTINGS_PAGE);
  if (title_.empty())
    title_ = LoadText(IDS_SETTINGS);
  return GetTitleBuffer();
}

void CSettingBaseDlg::AttachToSheet(HWND) {
  // BindWindow takes this pointer at the window's first message, so the window must be created on
  // this thread before another page is attached.
  g_attached_page = this;
  SetDialogProc(BindWindow);
}

INT_PTR CALLBACK CSettingBaseDlg::BindWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Taking the pointer also clears it, so one attachment binds one window.
  CSettingBaseDlg* page = std::exchange(g_attached_page, nullptr);
  if (!page)
    return FALSE;
  page->SetParentWindow(GetParent(window));
  SetCreatingWindow(page);
  return StaticWindowProc(window, message, wparam, lparam);
}

bool CSettingBaseDlg::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  if (message != CGeneralSetttingDlg::kTemplateChangedMessage)
    return CBL_PropertyPage::DialogProc(window, message, wparam, lparam, result);
  TellOptionsPanelTheStandard();
  result = 1;
  return true;
}

bool CSettingBaseDlg::OnInitDialog() {
  // Walks all direct children of the sheet, not just this page, so that the sheet's own buttons
  // get the font too.
  for (HWND child = GetWindow(GetParent(window_), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    AddinLanguage().ApplyControlFont(child);
  AddinLanguage().TranslateDialog(window_, IDD_SETTINGS_PAGE);

  general_panel_ = std::make_unique<CGeneralSetttingDlg>(instance_, window_, general_);
  if (general_panel_->Create()) {
    general_panel_->MoveWindow(PlaceOf(IDC_GENERAL_PLACE), true);
    general_panel_->ShowWindow(SW_SHOW);
  }
  // Without a working options panel, its heading would stand above an empty space.
  if (!options_panel_ || !options_panel_->Create(window_, PlaceOf(IDC_OPTIONS_PLACE)))
    ::ShowWindow(GetDlgItem(IDC_OPTIONS_HEADING), SW_HIDE);
  // Gives the options panel its first values. Later ones follow each kTemplateChangedMessage.
  TellOptionsPanelTheStandard();
  return true;
}

CBL_Rect CSettingBaseDlg::PlaceOf(int placeholder) const {
  CBL_Rect place = WindowRect(GetDlgItem(placeholder));
  ScreenToClient(place);
  // In a mirrored right-to-left window the conversion exchanges the edges: left 300 and right 100
  // become 100 and 300.
  if (place.right < place.left)
    std::swap(place.left, place.right);
  return place;
}

void CSettingBaseDlg::TellOptionsPanelTheStandard() {
  if (options_panel_)
    options_panel_->SetPdfStandard(general_.GetPDFStandard(), general_.GetPDFVersion());
}

bool PopUpSettingDlg(CSettingBaseDlg& page) {
  LogBegin(L"PopUpSettingDlg");
  LogDebug(L"Create Sheet");
  HWND parent = GetActiveWindow();
  CBL_PropertySheet sheet(nullptr, parent);
  CBL_PropertySheet::SetActiveSheet(&sheet);
  sheet.AddPage(&page, parent);
  LogDebug(L"sheet.DoModal");
  const INT_PTR result = sheet.DoModal(AddinTitle().c_str(), IsRightToLeft());
  LogEnd(L"PopUpSettingDlg");
  // Any other result, a cancelled sheet included, tells the caller to leave its settings as they
  // are.
  return result == IDOK;
}
