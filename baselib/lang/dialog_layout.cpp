#include "baselib/lang/dialog_layout.h"

#include <cmath>

#include "baselib/ui/geometry.h"
#include "baselib/ui/window_access.h"
#include "baselib/win/wide_text.h"

namespace Localization {
namespace {

constexpr double kTolerance = 1e-6;
constexpr double kLargestUnscaled = 1.05;
constexpr double kEnlargement = 1.075;
constexpr UINT kKeepOrder = SWP_NOZORDER | SWP_NOACTIVATE;

bool IsUnscaled(double scale) {
  return scale >= 1 - kTolerance && scale <= kLargestUnscaled + kTolerance;
}

int Scaled(LONG length, double scale) {
  return static_cast<int>(length * scale);
}

void ApplyEntry(HWND window, const WindowEntry& entry, double scale) {
  if (!entry.text.empty())
    SetWindowTextW(window, entry.text.c_str());
  if (!entry.position || !entry.size)
    return;
  const int left = Scaled(entry.position->x, scale);
  const int top = Scaled(entry.position->y, scale);
  SetWindowPos(window, nullptr, left, top, Scaled(entry.size->cx, scale), Scaled(entry.size->cy, scale),
               kKeepOrder | (left == 0 && top == 0 ? SWP_NOMOVE : 0));
}

// A list view numbers its header as it likes, so that id may be another control's.
bool IsListViewHeader(HWND window) {
  return EqualsIgnoreCase(WindowClassName(window), L"SysHeader32") &&
         EqualsIgnoreCase(WindowClassName(GetParent(window)), L"SysListView32");
}

void TranslateControls(const LanguagePack& pack, HWND parent, UINT dialog_id, std::string_view group, double scale) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (const int id = GetDlgCtrlID(child); id != 0 && !IsListViewHeader(child))
      ApplyEntry(child, pack.GetControlEntry(dialog_id, id, group), scale);
    TranslateControls(pack, child, dialog_id, group, scale);
  }
}

struct Placement {
  POINT origin;
  SIZE size;
};

// In screen coordinates.
Placement Enlarged(const RECT& rect) {
  return {{Scaled(rect.left, kEnlargement), Scaled(rect.top, kEnlargement)},
          {Scaled(rect.right - rect.left, kEnlargement), Scaled(rect.bottom - rect.top, kEnlargement)}};
}

}  // namespace

void ApplyDialogEntries(const LanguagePack& pack, HWND dialog, UINT dialog_id, std::string_view group, double scale) {
  if (IsUnscaled(scale))
    scale = 1;
  ApplyEntry(dialog, pack.GetDialogEntry(dialog_id, group), scale);
  TranslateControls(pack, dialog, dialog_id, group, scale);
}

void EnlargeAtUnevenScale(HWND window, double scale) {
  if (IsUnscaled(scale) || std::abs(std::remainder(scale, 0.5)) <= kTolerance)
    return;
  const RECT before = WindowRect(window);
  const auto [origin, size] = Enlarged(before);
  SetWindowPos(window, nullptr, origin.x, origin.y, size.cx, size.cy, kKeepOrder);
  const POINT shift = {origin.x - before.left, origin.y - before.top};

  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    Placement place = Enlarged(WindowRect(child));
    ScreenToClient(window, &place.origin);
    const bool only_grows = WindowClassName(child) == L"SysTabControl32";
    SetWindowPos(child, nullptr, place.origin.x - shift.x, place.origin.y - shift.y, place.size.cx, place.size.cy,
                 kKeepOrder | (only_grows ? SWP_NOMOVE : 0));
  }
}

}  // namespace Localization
