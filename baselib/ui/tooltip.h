#pragma once

#include <string>
#include <string_view>

#include "baselib/ui/window.h"
// Needs windows.h first.
#include <commctrl.h>

// A flat yellow label shown just above a control.
class CBL_Tooltip {
 public:
  // Sent to the parent to ask for a control's tip: WPARAM is the control, LPARAM a buffer of kTextCapacity units.
  static constexpr UINT kGetTextMessage = WM_USER + 601;
  static constexpr size_t kTextCapacity = 1024;

  explicit CBL_Tooltip(HINSTANCE instance) : instance_(instance) {}
  virtual ~CBL_Tooltip();
  CBL_Tooltip(const CBL_Tooltip&) = delete;
  CBL_Tooltip& operator=(const CBL_Tooltip&) = delete;

  [[nodiscard]] virtual bool Create(HWND parent, DWORD style, DWORD extended_style);
  HWND Handle() const { return window_; }
  void SetBackColor(COLORREF color) { background_.reset(CreateSolidBrush(color)); }
  // Without a text, the parent is asked for one.
  void Show(HWND control, bool show) { Show(control, nullptr, show); }
  void Show(HWND control, const wchar_t* text, bool show);
  void ShowFor(HWND control, std::wstring_view text);
  void MoveAbove(HWND control);

 protected:
  virtual bool OnEraseBkgnd(HDC dc);
  virtual bool OnPaint(HDC dc);

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  WNDPROC previous_proc_ = nullptr;
  HINSTANCE instance_;
  HWND window_ = nullptr;
  UniqueGdiObject<HBRUSH> background_;
  std::wstring text_;
};

// The common controls' tooltip. The first `AddTool` makes a balloon tooltip unless `Create` has made another kind.
class CBL_ToolTipCtrl : public CBL_Window {
 public:
  using CBL_Window::CBL_Window;

  [[nodiscard]] bool Create(DWORD style);
  void SetDelayTime(UINT which, int milliseconds) { Send(TTM_SETDELAYTIME, which, milliseconds); }
  void SetMaxTipWidth(int pixels) { Send(TTM_SETMAXTIPWIDTH, 0, pixels); }
  void Activate(bool active) { Send(TTM_ACTIVATE, active, 0); }
  void AddTool(HWND control, const wchar_t* text);

 private:
  void Send(UINT message, WPARAM wparam, LPARAM lparam) {
    if (window_)
      SendMessageW(window_, message, wparam, lparam);
  }
};
