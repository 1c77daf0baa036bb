#pragma once

#include <string>
#include <string_view>

#include "baselib/ui/window.h"

// A balloon that points at a place on the screen and hides itself after five seconds.
class CBL_Hint : public CBL_Window {
 public:
  enum class Style { Tail = 0, TailAndCloseBox = 1, CloseBox = 2 };
  enum class Icon { None = 0, Exclamation = 1, Error = 2, Information = 3 };

  CBL_Hint(HINSTANCE instance, HWND parent, Style style) : CBL_Window(instance, parent), style_(style) {}
  ~CBL_Hint() override;

  // Makes the hidden window; needed again after the user has closed the hint.
  [[nodiscard]] bool Create();
  // Keeps the first 256 units.
  void SetText(std::wstring_view text);
  void SetIcon(Icon icon);
  // Without an anchor from `MoveTo`, the hint points at the cursor.
  void Show(int command);
  void MoveTo(CBL_Point anchor);

 protected:
  bool OnLButtonDown(UINT keys, int x, int y) override;
  bool OnDestroy(HWND window) override;
  bool OnPaint() override;

 private:
  struct Shape {
    UniqueGdiObject<HRGN> region;
    CBL_Size size;
  };

  static void CALLBACK TimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
  Shape BuildRegion(HDC dc) const;
  void DrawCloseBox(HDC dc, int right) const;

  bool timer_active_ = false;
  UniqueGdiObject<HFONT> font_;
  HICON icon_ = nullptr;  // One of the system's shared icons, which are never destroyed.
  Style style_;
  CBL_Point anchor_;
  std::wstring text_;
};
