#pragma once

#include <windows.h>

#include <span>

#include "baselib/system/colors.h"
#include "baselib/ui/gdi.h"
#include "baselib/ui/geometry.h"

// An object that owns at most one window and receives its messages through `DialogProc`, which calls one virtual
// handler per event. A handler answers whether it handled the message; the rest goes to DefWindowProcW.
// Use an object only on the thread that created its window.
class CBL_Window {
 public:
  CBL_Window(HINSTANCE instance, HWND parent) : parent_(parent), instance_(instance) {}
  virtual ~CBL_Window();
  CBL_Window(const CBL_Window&) = delete;
  CBL_Window& operator=(const CBL_Window&) = delete;

  // Names the object that the next window of this thread to reach `StaticWindowProc` is bound to.
  static void SetCreatingWindow(CBL_Window* object);
  // The procedure to give to Windows. It binds the window and hands it over to `SubclassProc`.
  static LRESULT CALLBACK StaticWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  // Null before creation and once the window has been ended or destroyed.
  HWND Handle() const { return window_; }
  HINSTANCE Instance() const { return instance_; }
  void SetParentWindow(HWND parent) { parent_ = parent; }

  bool ShowWindow(int command) { return ::ShowWindow(window_, command); }
  bool EnableWindow(bool enable) { return ::EnableWindow(window_, enable); }
  bool SetWindowText(const wchar_t* text) { return ::SetWindowTextW(window_, text); }
  int GetWindowText(std::span<wchar_t> buffer) const;
  bool DestroyWindow();
  bool GetWindowRect(CBL_Rect& rect) const { return ::GetWindowRect(window_, &rect); }
  bool GetClientRect(CBL_Rect& rect) const { return ::GetClientRect(window_, &rect); }
  bool SetWindowPos(const CBL_Rect& rect, UINT flags);
  bool MoveWindow(const CBL_Rect& rect, bool repaint);
  HWND GetDlgItem(int id) const { return ::GetDlgItem(window_, id); }

  void ClientToScreen(CBL_Point& point) const { ClientToScreen(window_, point); }
  void ClientToScreen(CBL_Rect& rect) const { ClientToScreen(window_, rect); }
  void ScreenToClient(CBL_Point& point) const { ScreenToClient(window_, point); }
  void ScreenToClient(CBL_Rect& rect) const { ScreenToClient(window_, rect); }
  static void ClientToScreen(HWND window, CBL_Point& point) { ::ClientToScreen(window, &point); }
  static void ScreenToClient(HWND window, CBL_Point& point) { ::ScreenToClient(window, &point); }
  // The corners are converted one by one, so in a mirrored window the right edge ends up left of the left one.
  static void ClientToScreen(HWND window, CBL_Rect& rect);
  static void ScreenToClient(HWND window, CBL_Rect& rect);

  static bool IsHighContrast() { return IsHighContrastOn(); }
  static COLORREF GetTextColor() { return GetWindowTextSysColor(); }
  static COLORREF GetGrayTextColor() { return GetGrayTextSysColor(); }
  static COLORREF GetHotLightColor() { return GetHotLightSysColor(); }
  static COLORREF GetWindowColor() { return GetWindowSysColor(); }
  static SysColorPair GetHighlightColors() { return GetHighlightSysColors(); }
  static SysColorPair GetButtonColors() { return GetButtonSysColors(); }
  static SysColorPair GetInfoColors() { return GetInfoSysColors(); }

  // Lets the user pick a folder. `path` is always terminated; a folder that does not fit counts as none.
  [[nodiscard]] static bool BrowseForFolder(HWND owner, std::span<wchar_t> path, const wchar_t* title);

 protected:
  // Makes an object the one being created for a scope, so that a failed creation binds no later window to it.
  class CreationScope {
   public:
    explicit CreationScope(CBL_Window* object) { SetCreatingWindow(object); }
    ~CreationScope() { SetCreatingWindow(nullptr); }
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;
  };

  virtual bool OnMouseMove(UINT /*keys*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonDown(UINT /*keys*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnLButtonUp(UINT /*keys*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonDown(UINT /*keys*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnRButtonUp(UINT /*keys*/, int /*x*/, int /*y*/) { return false; }
  // `OnPaint` fills the background.
  virtual bool OnEraseBkgnd(HDC) { return true; }
  virtual bool OnCtlColor(HDC dc, HWND control, LRESULT& result);
  virtual bool OnDestroy(HWND window);
  virtual bool OnThemeChanged();
  virtual bool OnPaint();
  virtual bool OnDrawItem(UINT /*id*/, DRAWITEMSTRUCT) { return false; }
  virtual bool OnVScroll(UINT /*code*/, UINT /*position*/, HWND /*scroll_bar*/) { return false; }
  virtual bool OnHScroll(UINT /*code*/, UINT /*position*/, HWND /*scroll_bar*/) { return false; }
  // Handled, so these windows get no WM_SIZE or WM_MOVE.
  virtual bool OnWindowPosChanged(const WINDOWPOS*) { return true; }
  virtual bool DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

  HWND window_ = nullptr;
  HWND parent_;
  HINSTANCE instance_;

 private:
  UniqueGdiObject<HBRUSH> background_;
};
