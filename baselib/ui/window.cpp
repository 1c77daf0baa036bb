#include "baselib/ui/window.h"

#include <shlobj.h>

#include <utility>

#include "baselib/ui/folder_browser.h"
#include "baselib/ui/window_access.h"
#include "baselib/ui/window_map.h"

namespace {

WindowMap<CBL_Window> g_windows;
thread_local CBL_Window* g_creating = nullptr;

void ConvertCorners(HWND window, CBL_Rect& rect, BOOL(WINAPI* convert)(HWND, POINT*)) {
  POINT first{rect.left, rect.top};
  POINT second{rect.right, rect.bottom};
  convert(window, &first);
  convert(window, &second);
  rect = CBL_Rect(first.x, first.y, second.x, second.y);
}

UINT ScrollPosition(WPARAM wparam) {
  const UINT code = LOWORD(wparam);
  return code == SB_THUMBPOSITION || code == SB_THUMBTRACK ? HIWORD(wparam) : 0;
}

}  // namespace

CBL_Window::~CBL_Window() {
  if (g_creating == this)
    g_creating = nullptr;
  // A modeless dialog that was only ended still exists, and would call into this module after it has been unloaded.
  while (HWND window = g_windows.TakeWindowOf(this)) {
    ::DestroyWindow(window);
    if (window == window_)
      window_ = nullptr;
  }
  if (window_)
    DestroyWindow();
}

void CBL_Window::SetCreatingWindow(CBL_Window* object) {
  g_creating = object;
}

LRESULT CALLBACK CBL_Window::StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CBL_Window* object = std::exchange(g_creating, nullptr);
  if (!object)
    return DefWindowProcW(window, message, wparam, lparam);
  try {
    g_windows.Set(window, object);
  } catch (const std::bad_alloc&) {
    return DefWindowProcW(window, message, wparam, lparam);
  }
  object->window_ = window;
  ReplaceWindowProc(window, SubclassProc);
  return SubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK CBL_Window::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (CBL_Window* object = g_windows.Find(window)) {
    if (message == WM_NCDESTROY && !object->parent_)
      PostQuitMessage(0);
    try {
      LRESULT result = 0;
      if (object->DialogProc(window, message, wparam, lparam, result))
        return result;
    } catch (...) {
      // An exception cannot unwind through the system's frames; the message counts as not handled.
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

int CBL_Window::GetWindowText(std::span<wchar_t> buffer) const {
  return ::GetWindowTextW(window_, buffer.data(), static_cast<int>(buffer.size()));
}

bool CBL_Window::DestroyWindow() {
  const bool destroyed = ::DestroyWindow(window_);
  window_ = nullptr;
  return destroyed;
}

bool CBL_Window::SetWindowPos(const CBL_Rect& rect, UINT flags) {
  return ::SetWindowPos(window_, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), flags);
}

bool CBL_Window::MoveWindow(const CBL_Rect& rect, bool repaint) {
  return ::MoveWindow(window_, rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

void CBL_Window::ClientToScreen(HWND window, CBL_Rect& rect) {
  ConvertCorners(window, rect, ::ClientToScreen);
}

void CBL_Window::ScreenToClient(HWND window, CBL_Rect& rect) {
  ConvertCorners(window, rect, ::ScreenToClient);
}

bool CBL_Window::BrowseForFolder(HWND owner, std::span<wchar_t> path, const wchar_t* title) {
  if (path.empty())
    return false;
  path[0] = L'\0';
  const auto folder =
      PickFolder(owner, title, BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_EDITBOX | BIF_NEWDIALOGSTYLE);
  if (!folder || folder->size() >= path.size())
    return false;
  path[folder->copy(path.data(), path.size())] = L'\0';
  return true;
}

bool CBL_Window::OnCtlColor(HDC dc, HWND, LRESULT& result) {
  background_.reset(CreateSolidBrush(GetWindowColor()));
  result = reinterpret_cast<LRESULT>(background_.get());
  if (IsHighContrast()) {
    SetBkColor(dc, GetWindowColor());
    SetTextColor(dc, GetTextColor());
  }
  return true;
}

bool CBL_Window::OnDestroy(HWND window) {
  g_windows.EraseWindow(window);
  if (!window_)
    return false;
  window_ = nullptr;
  parent_ = nullptr;
  return true;
}

bool CBL_Window::OnThemeChanged() {
  InvalidateRect(window_, nullptr, TRUE);
  return true;
}

bool CBL_Window::OnPaint() {
  // An ended dialog has no handle left to validate; unless the default procedure does, WM_PAINT never stops.
  if (!window_)
    return false;
  const PaintDC dc(window_);
  SetBkMode(dc, TRANSPARENT);
  SetBkColor(dc, GetWindowColor());
  if (IsHighContrast())
    SetTextColor(dc, GetTextColor());
  CBL_Rect client;
  GetClientRect(client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  return true;
}

bool CBL_Window::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
  const auto keys = static_cast<UINT>(wparam);
  const int x = LOWORD(lparam);
  const int y = HIWORD(lparam);
  switch (message) {
    case WM_DESTROY:
    case WM_NCDESTROY:
      return OnDestroy(window);
    case WM_PAINT:
      return OnPaint();
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wparam));
    case WM_DRAWITEM:
      return lparam && OnDrawItem(static_cast<UINT>(wparam), *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
    case WM_WINDOWPOSCHANGED:
      return OnWindowPosChanged(reinterpret_cast<const WINDOWPOS*>(lparam));
    case WM_HSCROLL:
      return OnHScroll(LOWORD(wparam), ScrollPosition(wparam), reinterpret_cast<HWND>(lparam));
    case WM_VSCROLL:
      return OnVScroll(LOWORD(wparam), ScrollPosition(wparam), reinterpret_cast<HWND>(lparam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return OnCtlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam), result);
    case WM_MOUSEMOVE:
      return OnMouseMove(keys, x, y);
    case WM_LBUTTONDOWN:
      return OnLButtonDown(keys, x, y);
    case WM_LBUTTONUP:
      return OnLButtonUp(keys, x, y);
    case WM_RBUTTONDOWN:
      return OnRButtonDown(keys, x, y);
    case WM_RBUTTONUP:
      return OnRButtonUp(keys, x, y);
    case WM_THEMECHANGED:
      return OnThemeChanged();
    default:
      return false;
  }
}
