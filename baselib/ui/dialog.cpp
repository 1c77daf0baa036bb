#include "baselib/ui/dialog.h"

#include <commctrl.h>
#include <windowsx.h>

#include <vector>

#include "baselib/ui/list_controls.h"
#include "baselib/ui/window_access.h"

namespace {

constexpr int kApplyButton = 0x3021;

bool HoldsACheck(HWND button) {
  const LONG_PTR type = GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK;
  return (type >= BS_CHECKBOX && type <= BS_AUTO3STATE) || type == BS_AUTORADIOBUTTON;
}

std::vector<HWND> ComboBoxesOf(HWND dialog, std::span<const int> ids) {
  std::vector<HWND> combos;
  for (int id : ids)
    combos.push_back(GetDlgItem(dialog, id));
  if (!ids.empty())
    return combos;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (WindowClassName(child) == WC_COMBOBOXW)
      combos.push_back(child);
  }
  return combos;
}

}  // namespace

CBL_Dialog::~CBL_Dialog() {
  if (window_)
    EndDialog(0);
}

INT_PTR CBL_Dialog::DoModal() {
  const CreationScope creating(this);
  return DialogBoxParamW(instance_, MAKEINTRESOURCEW(template_id_), parent_, StaticWindowProc, 0);
}

bool CBL_Dialog::Create() {
  const CreationScope creating(this);
  window_ = CreateDialogParamW(instance_, MAKEINTRESOURCEW(template_id_), parent_, StaticWindowProc, 0);
  return window_ != nullptr;
}

bool CBL_Dialog::EndDialog(INT_PTR result) {
  const bool ended = ::EndDialog(window_, result);
  window_ = nullptr;
  return ended;
}

bool CBL_Dialog::OnClicked(HWND, int id) {
  if (id == IDOK)
    return OnOK();
  return id == IDCANCEL && OnCancel();
}

bool CBL_Dialog::OnOK() {
  EndDialog(IDOK);
  return true;
}

bool CBL_Dialog::OnCancel() {
  EndDialog(IDCANCEL);
  return true;
}

bool CBL_Dialog::OnClose() {
  EndDialog(IDCANCEL);
  return true;
}

bool CBL_Dialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  switch (message) {
    case WM_CLOSE:
      return OnClose();
    case WM_INITDIALOG:
      return Initialize();
    case WM_NOTIFY:
      return lparam && RouteNotification(static_cast<int>(wparam), reinterpret_cast<NMHDR*>(lparam));
    case WM_COMMAND:
      return RouteCommand(reinterpret_cast<HWND>(lparam), LOWORD(wparam), HIWORD(wparam), result);
    default:
      return CBL_Window::DialogProc(window, message, wparam, lparam, result);
  }
}

bool CBL_Dialog::Initialize() {
  initializing_ = true;
  const bool handled = OnInitDialog();
  initializing_ = false;
  AdjustComboBoxes({}, kFitDroppedWidth | kAdjustItemHeight);
  return handled;
}

bool CBL_Dialog::RouteNotification(int id, NMHDR* header) {
  switch (header->code) {
    case UDN_DELTAPOS:
      return OnNotify(id, header);
    case PSN_APPLY:
      if (!OnApply(header))
        return OnNotify(id, header);
      SetWindowLongPtrW(window_, DWLP_MSGRESULT, PSNRET_NOERROR);
      return true;
    case NM_SETFOCUS:
      return OnNotifySetFocus(id, header);
    case LVN_ITEMCHANGED:
      EnableApplyIfCheckChanged(id, header);
      return OnItemChanged(id, header);
    case NM_CLICK:
      EnableApplyIfCheckChanged(id, header);
      return OnNotifyClick(id, header);
    case NM_KILLFOCUS:
      return OnNotifyKillFocus(id, header);
    default:
      return false;
  }
}

bool CBL_Dialog::RouteCommand(HWND control, int id, UINT code, LRESULT& result) {
  const std::wstring kind = WindowClassName(control);
  if (kind == WC_BUTTONW)
    return RouteButtonCommand(control, id, code, result);
  if (kind == WC_EDITW)
    return RouteEditCommand(control, id, code);
  if (kind == WC_COMBOBOXW)
    return RouteComboCommand(control, id, code);
  if (kind == WC_LISTBOXW)
    return code == LBN_SELCHANGE && OnSelChange(control, id);
  return kind == WC_STATICW && code == STN_CLICKED && OnClicked(control, id);
}

bool CBL_Dialog::RouteButtonCommand(HWND control, int id, UINT code, LRESULT& result) {
  switch (code) {
    case BN_CLICKED:
      if (HoldsACheck(control))
        EnableApply();
      result = OnClicked(control, id) ? 0 : 1;
      return true;
    case BN_DOUBLECLICKED:
      return OnDoubleClicked(control, id);
    case BN_SETFOCUS:
      return OnSetFocus(control, id);
    case BN_KILLFOCUS:
      return OnKillFocus(control, id);
    default:
      return false;
  }
}

bool CBL_Dialog::RouteEditCommand(HWND control, int id, UINT code) {
  switch (code) {
    case EN_SETFOCUS:
      return OnSetFocus(control, id);
    case EN_KILLFOCUS:
      return OnKillFocus(control, id);
    case EN_CHANGE:
      EnableApply();
      return OnEditChange(control, id);
    case EN_UPDATE:
      return OnEditUpdate(control, id);
    default:
      return false;
  }
}

bool CBL_Dialog::RouteComboCommand(HWND control, int id, UINT code) {
  switch (code) {
    case CBN_SELCHANGE:
    case CBN_SELENDOK:
      EnableApply();
      return OnSelChange(control, id);
    case CBN_SETFOCUS:
      return OnSetFocus(control, id);
    case CBN_KILLFOCUS:
      return OnKillFocus(control, id);
    case CBN_EDITCHANGE:
    case CBN_EDITUPDATE:
      EnableApply();
      return false;
    default:
      return false;
  }
}

void CBL_Dialog::EnableApply() const {
  if (initializing_)
    return;
  if (HWND apply = ::GetDlgItem(GetParent(window_), kApplyButton))
    ::EnableWindow(apply, TRUE);
}

void CBL_Dialog::EnableApplyIfCheckChanged(int id, const NMHDR* header) const {
  // Only a list view answers with this style, and only its notifications carry item states.
  if (!(SendMessageW(GetDlgItem(id), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES))
    return;
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  if ((change->uNewState ^ change->uOldState) >> CBL_ListCtrl::kStateImageShift)
    EnableApply();
}

bool CBL_Dialog::AdjustComboBoxes(std::span<const int> ids, UINT flags) {
  const WindowDC dc(window_);
  for (HWND combo : ComboBoxesOf(window_, ids)) {
    if (flags & kFitDroppedWidth)
      FitDroppedWidth(combo, dc.get());
    if (flags & kAdjustItemHeight)
      AdjustItemHeight(combo, dc.get());
  }
  return true;
}

void CBL_Dialog::FitDroppedWidth(HWND combo, HDC dc) {
  const ScopedSelectObject font(dc, GetWindowFont(combo));
  const CBL_ComboBox box(combo);
  const int items = box.GetCount() > 0 ? box.WidestText(dc) + GetSystemMetrics(SM_CXVSCROLL) : 0;
  SendMessageW(combo, CB_SETDROPPEDWIDTH, items + TextExtent(dc, L"0").cx, 0);
}

void CBL_Dialog::AdjustItemHeight(HWND combo, HDC dc) {
  if (!adjusted_combos_.insert(combo).second)
    return;
  // The frame takes 5 pixels of the window's height at 100 %; each further 10 % gives the field one more.
  constexpr double kFrameHeight = 5;
  constexpr int kSelectionField = -1;
  const int percent = GetDeviceCaps(dc, LOGPIXELSX) * 100 / USER_DEFAULT_SCREEN_DPI;
  const int delta = static_cast<int>((percent - 100) / 10.0 - kFrameHeight);
  SendMessageW(combo, CB_SETITEMHEIGHT, kSelectionField, WindowRect(combo).Height() + delta);
}
