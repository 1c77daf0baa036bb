#include "baselib/ui/tooltip.h"

#include "baselib/ui/window_access.h"
#include "baselib/ui/window_map.h"

namespace {

constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr int kBorder = 1;
constexpr int kBalloonDisplayMs = 20000;

WindowMap<CBL_Tooltip> g_tooltips;

std::wstring CutToCapacity(std::wstring_view text) {
  return std::wstring(text.substr(0, CBL_Tooltip::kTextCapacity - 1));
}

}  // namespace

CBL_Tooltip::~CBL_Tooltip() {
  while (HWND window = g_tooltips.TakeWindowOf(this))
    DestroyWindow(window);
}

bool CBL_Tooltip::Create(HWND parent, DWORD style, DWORD extended_style) {
  window_ = CreateWindowExW(extended_style, WC_STATICW, L"", style | WS_CHILD, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, instance_, nullptr);
  if (!window_)
    return false;
  SetBackColor(kYellow);
  g_tooltips.Set(window_, this);
  previous_proc_ = ReplaceWindowProc(window_, SubclassProc);
  return true;
}

void CBL_Tooltip::Show(HWND control, const wchar_t* text, bool show) {
  if (!show) {
    ShowWindow(window_, SW_HIDE);
    return;
  }
  wchar_t asked[kTextCapacity + 1] = {};
  if (!text)
    SendMessageW(GetParent(window_), kGetTextMessage, reinterpret_cast<WPARAM>(control),
                 reinterpret_cast<LPARAM>(asked));
  ShowFor(control, text ? text : asked);
}

void CBL_Tooltip::ShowFor(HWND control, std::wstring_view text) {
  if (!window_)
    return;
  text_ = CutToCapacity(text);
  MoveAbove(control);
  ShowWindow(window_, SW_SHOW);
  InvalidateRect(window_, nullptr, FALSE);
}

void CBL_Tooltip::MoveAbove(HWND control) {
  CBL_Rect bounds = WindowRect(control);
  CBL_Window::ScreenToClient(GetParent(control), bounds);
  const SIZE text = TextExtent(WindowDC(window_).get(), text_);
  const int height = text.cy + 2 * kBorder;
  SetWindowPos(window_, nullptr, bounds.left, bounds.top - height, text.cx + 2 * kBorder, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CBL_Tooltip::OnEraseBkgnd(HDC dc) {
  if (!background_)
    return false;
  RECT client{};
  GetClientRect(window_, &client);
  FillRect(dc, &client, background_.get());
  return true;
}

bool CBL_Tooltip::OnPaint(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, kBorder, kBorder, text_.c_str(), static_cast<int>(text_.size()));
  return true;
}

LRESULT CALLBACK CBL_Tooltip::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CBL_Tooltip* tip = g_tooltips.Find(window);
  if (!tip)
    return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_PAINT && tip->OnPaint(PaintDC(window)))
    return 1;
  if (message == WM_ERASEBKGND && tip->OnEraseBkgnd(reinterpret_cast<HDC>(wparam)))
    return 1;
  if (message == WM_NCDESTROY) {
    // The parent may go first, and the handle may then be given to another window.
    g_tooltips.EraseWindow(window);
    tip->window_ = nullptr;
  }
  return CallWindowProcW(tip->previous_proc_, window, message, wparam, lparam);
}

bool CBL_ToolTipCtrl::Create(DWORD style) {
  if (window_)
    return true;
  const INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  window_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                            CW_USEDEFAULT, parent_, nullptr, instance_, nullptr);
  return window_ != nullptr;
}

void CBL_ToolTipCtrl::AddTool(HWND control, const wchar_t* text) {
  if (!text || !*text)
    return;
  if (!window_) {
    if (!Create(WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON))
      return;
    SetDelayTime(TTDT_INITIAL, 0);
    SetDelayTime(TTDT_AUTOPOP, kBalloonDisplayMs);
  }
  std::wstring copy = CutToCapacity(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent_;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = copy.data();
  Send(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}
