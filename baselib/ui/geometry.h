#pragma once

#include <windows.h>

// A RECT that starts out zero. It can be handed to Windows as it is.
struct CBL_Rect : RECT {
  CBL_Rect() : RECT{} {}
  CBL_Rect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}

  CBL_Rect& operator=(const RECT& other) {
    static_cast<RECT&>(*this) = other;
    return *this;
  }
  CBL_Rect& CopyFrom(const RECT& other) { return *this = other; }
  CBL_Rect& SetRect(const RECT& other) { return *this = other; }
  RECT& CopyTo(RECT& other) const { return other = *this; }

  LONG Width() const { return right - left; }
  LONG Height() const { return bottom - top; }
  bool IsEmpty() const { return *this == CBL_Rect(); }
  bool IsValid() const { return left < right && top < bottom && left >= 0 && top >= 0; }

  void Inflate(LONG l, LONG t, LONG r, LONG b) { *this = CBL_Rect(left - l, top - t, right + r, bottom + b); }
  void Deflate(LONG l, LONG t, LONG r, LONG b) { Inflate(-l, -t, -r, -b); }

  bool operator==(const CBL_Rect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

// A POINT that starts out zero.
struct CBL_Point : POINT {
  CBL_Point() : POINT{} {}
  CBL_Point(LONG at_x, LONG at_y) : POINT{at_x, at_y} {}
  explicit CBL_Point(const POINT& point) : POINT(point) {}
  explicit CBL_Point(const SIZE& size) : POINT{size.cx, size.cy} {}

  bool IsZero() const { return x == 0 && y == 0; }
  bool operator==(const CBL_Point& other) const { return x == other.x && y == other.y; }
};

// A SIZE that starts out zero.
struct CBL_Size : SIZE {
  CBL_Size() : SIZE{} {}
  CBL_Size(LONG width, LONG height) : SIZE{width, height} {}
  explicit CBL_Size(const SIZE& size) : SIZE(size) {}
  explicit CBL_Size(const POINT& point) : SIZE{point.x, point.y} {}

  bool operator==(const CBL_Size& other) const { return cx == other.cx && cy == other.cy; }
};

// In screen coordinates; all zero for a null or dead window.
inline CBL_Rect WindowRect(HWND window) {
  CBL_Rect rect;
  return GetWindowRect(window, &rect) ? rect : CBL_Rect();
}
