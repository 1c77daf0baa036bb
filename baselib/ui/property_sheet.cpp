#include "baselib/ui/property_sheet.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>

#include "baselib/ui/thread_hook.h"
#include "baselib/ui/window_access.h"

namespace {

constexpr UINT kPlaceButtonsMessage = WM_USER + 1000;
constexpr int kButtonDistanceFromTabs = 5;

CBL_PropertySheet* g_active_sheet = nullptr;
WNDPROC g_system_sheet_proc = nullptr;
UniqueHook g_rtl_hook;

double LayoutScale(HWND window) {
  return window ? std::max(1.0, DisplayScale(window)) : 1.0;
}

HWND TabControl(HWND sheet) {
  return reinterpret_cast<HWND>(SendMessageW(sheet, PSM_GETTABCONTROL, 0, 0));
}

// In the sheet's client coordinates, which run the same way as the layout also when the sheet is mirrored.
CBL_Rect RectInSheet(HWND sheet, HWND window) {
  CBL_Rect rect = WindowRect(window);
  MapWindowPoints(nullptr, sheet, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Resize(HWND window, int width, int height) {
  const CBL_Rect now = WindowRect(window);
  if (now.Width() == width && now.Height() == height)
    return false;
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

}  // namespace

CBL_PropertySheet::~CBL_PropertySheet() {
  if (g_active_sheet == this)
    g_active_sheet = nullptr;
}

void CBL_PropertySheet::AddPage(CBL_PropertyPage* page, HWND parent) {
  if (!page)
    return;
  page->AttachToSheet(parent);
  page->index_ = static_cast<int>(pages_.size());
  pages_.push_back(page);
}

CBL_PropertyPage* CBL_PropertySheet::GetNextPage(int64_t& position) const {
  if (position < 1 || position > std::ssize(pages_))
    return nullptr;
  CBL_PropertyPage* page = pages_[position - 1];
  position = position == std::ssize(pages_) ? 0 : position + 1;
  return page;
}

void CBL_PropertySheet::SetActiveSheet(CBL_PropertySheet* sheet) {
  g_active_sheet = sheet;
}

INT_PTR CBL_PropertySheet::DoModal(const wchar_t* caption, bool right_to_left) {
  std::vector<HPROPSHEETPAGE> handles;
  for (CBL_PropertyPage* page : pages_) {
    PROPSHEETPAGEW description{};
    description.dwSize = sizeof(description);
    description.dwFlags = PSP_USETITLE;
    description.hInstance = page->Instance();
    description.pszTemplate = MAKEINTRESOURCEW(page->TemplateId());
    description.pszTitle = page->GetTitle();
    description.pfnDlgProc = page->dialog_proc_;
    description.lParam = reinterpret_cast<LPARAM>(this);
    handles.push_back(CreatePropertySheetPageW(&description));
  }

  PROPSHEETHEADERW header{};
  header.dwSize = sizeof(header);
  header.dwFlags = PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_NOCONTEXTHELP;
  header.hwndParent = parent_;
  header.hInstance = instance_;
  header.pszCaption = caption;
  header.nPages = static_cast<UINT>(handles.size());
  header.phpage = handles.data();
  header.pfnCallback = PropSheetCallback;

  if (right_to_left)
    InstallRtlHook();
  largest_page_ = GetMaxPageSize(LayoutScale(parent_)).value_or(largest_page_);
  const INT_PTR result = pages_.empty() ? -1 : PropertySheetW(&header);
  // A sheet that failed never reported PSCB_INITIALIZED.
  RemoveRtlHook();
  return result;
}

std::optional<CBL_Size> CBL_PropertySheet::GetMaxPageSize(double scale) const {
  if (pages_.empty())
    return std::nullopt;
  CBL_Size largest;
  for (const CBL_PropertyPage* page : pages_) {
    const CBL_Size preferred = page->GetPreferredSize();
    const CBL_Size size = preferred.cx && preferred.cy ? CBL_Size(static_cast<LONG>(preferred.cx * scale),
                                                                  static_cast<LONG>(preferred.cy * scale))
                                                       : MeasurePage(*page);
    largest = CBL_Size(std::max(largest.cx, size.cx), std::max(largest.cy, size.cy));
  }
  return largest;
}

CBL_Size CBL_PropertySheet::MeasurePage(const CBL_PropertyPage& page) {
  HWND window = CreateDialogParamW(page.Instance(), MAKEINTRESOURCEW(page.TemplateId()), nullptr, MeasureDialogProc, 0);
  if (!window)
    return {};
  const CBL_Rect rect = WindowRect(window);
  DestroyWindow(window);
  return {rect.Width(), rect.Height()};
}

INT_PTR CALLBACK CBL_PropertySheet::MeasureDialogProc(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG)
    ShowWindow(window, SW_HIDE);
  // Unhandled, so that the window takes no focus and the dialog manager frees its font.
  return FALSE;
}

bool CBL_PropertySheet::InstallRtlHook() {
  g_rtl_hook = InstallThreadHook(WH_CALLWNDPROC, RtlHookProc);
  return g_rtl_hook != nullptr;
}

void CBL_PropertySheet::RemoveRtlHook() {
  g_rtl_hook.reset();
}

LRESULT CALLBACK CBL_PropertySheet::RtlHookProc(int code, WPARAM wparam, LPARAM lparam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
  if (code >= 0 && call->message == WM_NCCREATE)
    MirrorWindow(call->hwnd);
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

int CALLBACK CBL_PropertySheet::PropSheetCallback(HWND window, UINT message, LPARAM) {
  if (message == PSCB_INITIALIZED) {
    RemoveRtlHook();
    g_system_sheet_proc = ReplaceWindowProc(window, SheetProc);
  }
  return 0;
}

LRESULT CALLBACK CBL_PropertySheet::SheetProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    const auto answer = g_active_sheet ? g_active_sheet->OnMessage(window, message, wparam, lparam) : std::nullopt;
    if (answer)
      return *answer;
  } catch (...) {
    // An exception cannot unwind through the system's frames. The command that raised it is not carried out.
    return 0;
  }
  return CallWindowProcW(g_system_sheet_proc, window, message, wparam, lparam);
}

std::optional<LRESULT> CBL_PropertySheet::OnMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND)
    return OnCommand(window, LOWORD(wparam), reinterpret_cast<HWND>(lparam));
  // Not every version of the common controls sizes the sheet after it has been subclassed.
  if (message == WM_SIZE || message == WM_SHOWWINDOW)
    FitToLargestPage(window);
  if (message == WM_SHOWWINDOW || message == kPlaceButtonsMessage) {
    const int gap = std::abs(RectInSheet(window, GetDlgItem(window, IDCANCEL)).left -
                             RectInSheet(window, GetDlgItem(window, IDOK)).right);
    PlaceButton(window, IDOK, gap);
    PlaceButton(window, IDCANCEL, gap);
  }
  return std::nullopt;
}

std::optional<LRESULT> CBL_PropertySheet::OnCommand(HWND window, int id, HWND control) {
  const bool own_button = control == GetDlgItem(window, id);
  if (id == kBroadcastCommand) {
    SendToPages(id, nullptr);
  } else if (id == IDCANCEL && own_button) {
    SendToPages(id, nullptr);
    OnSheetCancel();
  } else if (id == IDOK && own_button) {
    if (!std::ranges::all_of(pages_, &CBL_PropertyPage::OnValidate))
      return 1;
    const bool refused = SendToPages(id, control);
    OnSheetOK();
    if (refused)
      return 0;
  }
  return std::nullopt;
}

bool CBL_PropertySheet::SendToPages(int id, HWND control) const {
  bool refused = false;
  for (const CBL_PropertyPage* page : pages_) {
    // A page that was never visited has no window.
    if (page->Handle())
      refused |= SendMessageW(page->Handle(), WM_COMMAND, id, reinterpret_cast<LPARAM>(control)) == 1;
  }
  return refused;
}

void CBL_PropertySheet::PlaceButton(HWND window, int id, int gap) {
  HWND button = GetDlgItem(window, id);
  const int width = WindowRect(button).Width();
  const CBL_Rect tabs = RectInSheet(window, TabControl(window));
  const int x = tabs.right - width - (id == IDOK ? width + gap : 0);
  SetWindowPos(button, nullptr, x, tabs.bottom + kButtonDistanceFromTabs, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CBL_PropertySheet::FitToLargestPage(HWND window) const {
  if (largest_page_ == CBL_Size())
    return;
  HWND tab_control = TabControl(window);
  const CBL_Rect sheet = WindowRect(window);
  const CBL_Rect tabs = WindowRect(tab_control);
  const int button_height =
      std::abs(WindowRect(GetDlgItem(window, IDCANCEL)).bottom - WindowRect(GetDlgItem(window, IDOK)).top);
  const int width = largest_page_.cx;
  const int height = static_cast<int>(button_height * LayoutScale(window) + largest_page_.cy);
  Resize(tab_control, width, height);
  // The margins around the tab control stay as they are.
  if (Resize(window, sheet.Width() - tabs.Width() + width, sheet.Height() - tabs.Height() + height))
    PostMessageW(window, kPlaceButtonsMessage, 0, 0);
}
