#pragma once

#include <windows.h>

// The user's colour scheme.

struct SysColorPair {
  COLORREF text;
  COLORREF background;
};

inline bool IsHighContrastOn() {
  HIGHCONTRASTW contrast = {sizeof(contrast), 0, nullptr};
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

inline COLORREF GetWindowSysColor() {
  return GetSysColor(COLOR_WINDOW);
}

inline COLORREF GetWindowTextSysColor() {
  return GetSysColor(COLOR_WINDOWTEXT);
}

inline COLORREF GetGrayTextSysColor() {
  return GetSysColor(COLOR_GRAYTEXT);
}

inline COLORREF GetHotLightSysColor() {
  return GetSysColor(COLOR_HOTLIGHT);
}

inline SysColorPair GetHighlightSysColors() {
  return {GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)};
}

inline SysColorPair GetButtonSysColors() {
  return {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
}

inline SysColorPair GetInfoSysColors() {
  return {GetSysColor(COLOR_INFOTEXT), GetSysColor(COLOR_INFOBK)};
}
