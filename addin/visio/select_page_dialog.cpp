/*
 * Lets the user choose all pages, the current one or a picked set. FillLists reads the foreground
 * pages into the source list, the buttons copy entries to the target list or remove them there,
 * and Confirm turns the mode and the matching list into page names. Each entry carries its page's
 * position, which keeps the target in drawing order whatever the order of adding. A ComError
 * raised on the way leaves through DialogFrame::DoModal.
 */
#include "addin/visio/select_page_dialog.h"

#include "addin/shell/messages.h"
#include "baselib/win/unique_handle.h"

namespace {

void InsertInPageOrder(const CBL_ListBox& list, const std::wstring& name, LPARAM position) {
  int index = CBL_ListBox::kNone;
  // Walks the whole list, since a page already there must not be added twice. Going backwards,
  // index ends at the first entry with a larger position: adding 4 to 1, 3, 5 gives index 2,
  // before the 5. If none is larger, kNone appends.
  for (int i = list.GetCount() - 1; i >= 0; --i) {
    if (list.GetText(i) == name)
      return;
    if (list.GetItemData(i) > position)
      index = i;
  }
  list.InsertString(index, name, position);
}

}  // namespace

CSelectPageDlg::CSelectPageDlg(Automation application)
    : DialogFrame(IDD_SELECT_PAGES), application_(std::move(application)) {}

CBL_ListBox CSelectPageDlg::Source() const {
  return CBL_ListBox(Item(IDC_SOURCE_PAGES));
}

CBL_ListBox CSelectPageDlg::Target() const {
  return CBL_ListBox(Item(IDC_TARGET_PAGES));
}

INT_PTR CSelectPageDlg::ProcessWindowMessage(UINT message, WPARAM wparam, LPARAM) {
  // The control's id alone decides; the notification code in the high word is not looked at.
  if (message == WM_COMMAND)
    return OnCommand(LOWORD(wparam));
  if (message != WM_INITDIALOG)
    return FALSE;
  FillLists();
  CenterWindow();
  FitHorizontalExtent(Source());
  return TRUE;
}

bool CSelectPageDlg::OnCommand(int id) {
  switch (id) {
    case IDC_ALL_PAGES:
      SetMode(PageMode::All);
      return true;
    case IDC_CURRENT_PAGE:
      SetMode(PageMode::Current);
      return true;
    case IDC_SPECIFIC_PAGES:
      SetMode(PageMode::Picked);
      return true;
    case IDC_ADD:
    case IDC_ADD_ALL:
      AddPages(id == IDC_ADD);
      return true;
    case IDC_REMOVE:
      RemoveSelectedPages();
      return true;
    case IDOK:
      Confirm();
      return true;
    case IDCANCEL:
      EndDialog(window_, IDCANCEL);
      return true;
    default:
      return false;
  }
}

void CSelectPageDlg::FillLists() {
  const Automation document = application_.Get(L"ActiveDocument").ToObject();
  const Automation active_page = application_.Get(L"ActivePage").ToObject();
  if (!document || !active_page)
    return;
  const std::wstring active_name = active_page.Get(L"Name").ToText();
  const Automation pages = document.Get(L"Pages").ToObject();
  // Visio counts pages from 1. Background pages are skipped but still counted, so positions may
  // have gaps: with page 2 in the background the entries carry 1 and 3.
  for (int position = 1, count = pages.Get(L"Count").ToInt(); position <= count; ++position) {
    const Automation page = pages.Get(L"Item", {position}).ToObject();
    if (page.Get(L"Background").ToBool())
      continue;
    const std::wstring name = page.Get(L"Name").ToText();
    Source().InsertString(CBL_ListBox::kNone, name, position);
    // The picked set starts with the active page, or empty when that is a background page.
    if (name == active_name)
      Target().InsertString(CBL_ListBox::kNone, name, position);
  }
  SetMode(mode_);
}

void CSelectPageDlg::SetMode(PageMode mode) {
  mode_ = mode;
  const int button = mode == PageMode::All       ? IDC_ALL_PAGES
                     : mode == PageMode::Current ? IDC_CURRENT_PAGE
                                                 : IDC_SPECIFIC_PAGES;
  // Clears every button in the id range and checks one, so the three ids must stay consecutive
  // with these two at the ends.
  CheckRadioButton(window_, IDC_ALL_PAGES, IDC_SPECIFIC_PAGES, button);
  for (int id : {IDC_SOURCE_PAGES, IDC_TARGET_PAGES, IDC_ADD, IDC_REMOVE, IDC_ADD_ALL})
    EnableWindow(Item(id), mode == PageMode::Picked);
}

void CSelectPageDlg::AddPages(bool selected_only) {
  const CBL_ListBox source = Source();
  for (int i = 0; i < source.GetCount(); ++i) {
    if (!selected_only || source.IsSelected(i))
      InsertInPageOrder(Target(), source.GetText(i), source.GetItemData(i));
  }
  FitHorizontalExtent(Target());
}

void CSelectPageDlg::RemoveSelectedPages() {
  const CBL_ListBox target = Target();
  // Backwards, because a deletion moves up the entries behind it: going forwards, the second of
  // two neighbouring selected entries would be skipped.
  for (int i = target.GetCount() - 1; i >= 0; --i) {
    if (target.IsSelected(i))
      target.DeleteString(i);
  }
  FitHorizontalExtent(target);
}

void CSelectPageDlg::FitHorizontalExtent(const CBL_ListBox& list) const {
  // A list box does not work out its scroll width itself, so this has to follow each change of its
  // texts. The temporary device context lives until the end of the statement, long enough for the
  // measuring.
  list.SetHorizontalExtent(list.WidestText(WindowDC(window_).get()));
}

void CSelectPageDlg::Confirm() {
  page_names_.clear();
  // The current page is asked for again here rather than taken from the lists, which leave out
  // background pages.
  if (mode_ == PageMode::Current) {
    if (const Automation page = application_.Get(L"ActivePage").ToObject())
      page_names_.push_back(page.Get(L"Name").ToText());
  } else {
    const CBL_ListBox list = mode_ == PageMode::All ? Source() : Target();
    for (int i = 0; i < list.GetCount(); ++i)
      page_names_.push_back(list.GetText(i));
    // The dialog stays open, so the user can still pick a page or cancel.
    if (page_names_.empty()) {
      ShowMessage(window_, IDS_SELECT_A_PAGE, MB_OK);
      return;
    }
  }
  EndDialog(window_, IDOK);
}
