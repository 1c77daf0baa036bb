#pragma once

#include <windows.h>

#include <string_view>

#include "baselib/win/unique_handle.h"

// The device context of one WM_PAINT. It validates the window, so it must not be used anywhere else.
class PaintDC {
 public:
  explicit PaintDC(HWND window) : window_(window) { BeginPaint(window, &paint_); }
  ~PaintDC() { EndPaint(window_, &paint_); }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;

  operator HDC() const { return paint_.hdc; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
};

inline SIZE TextExtent(HDC dc, std::wstring_view text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

// The window's dots per inch, relative to the 96 that layouts are made for.
inline double DisplayScale(HWND window) {
  return GetDeviceCaps(WindowDC(window).get(), LOGPIXELSX) / double{USER_DEFAULT_SCREEN_DPI};
}
