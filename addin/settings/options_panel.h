#pragma once

#include <optional>
#include <string>

#include "baselib/system/colors.h"
#include "baselib/ui/geometry.h"

// The lower part of the settings page, which each host fills with options of its own.
class IComBaseDlg {
 public:
  virtual ~IComBaseDlg() = default;

  virtual void SetDefault() = 0;
  // Makes and shows the panel's window.
  virtual bool Create(HWND parent, const CBL_Rect& place) = 0;
  virtual void UpdateControls() {}
  virtual void SetOption(const std::wstring& /*name*/, const std::wstring& /*value*/) {}
  virtual bool GetOption(const std::wstring& /*name*/, std::wstring& /*value*/) { return true; }
  // Tells the panel what the chosen setting template asks for.
  virtual void SetPdfStandard(int standard, int version) = 0;
  // Nothing when the page's own place for the panel will do.
  virtual std::optional<CBL_Size> GetPanelSize(HWND /*parent*/) { return std::nullopt; }

 protected:
  // These two let the page's background show through.
  virtual LRESULT OnEraseBackground(HDC dc) {
    SetBkMode(dc, TRANSPARENT);
    return 0;
  }

  virtual HBRUSH OnCtlColorStatic(HDC dc) {
    if (!IsHighContrastOn()) {
      SetBkMode(dc, TRANSPARENT);
      return static_cast<HBRUSH>(GetCurrentObject(dc, OBJ_BRUSH));
    }
    SetTextColor(dc, GetWindowTextSysColor());
    SetBkColor(dc, GetWindowSysColor());
    return GetSysColorBrush(COLOR_WINDOW);
  }
};
