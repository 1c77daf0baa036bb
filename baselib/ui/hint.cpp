#include "baselib/ui/hint.h"

#include <iterator>

namespace {

constexpr wchar_t kClassName[] = L"CBL_Hint";
constexpr size_t kLongestText = 256;
constexpr UINT_PTR kHideTimer = 10000;
constexpr UINT kHideAfterMs = 5000;
constexpr COLORREF kFrameColor = RGB(255, 255, 0);

// Pixels.
constexpr int kFontHeight = 15;
constexpr int kMarginX = 12;
constexpr int kMarginY = 10;
constexpr int kPaddingX = 39;
constexpr int kPaddingY = 35;
constexpr int kIconSize = 25;
constexpr int kIconColumn = 30;
constexpr int kTailSize = 25;
constexpr int kCloseBoxSize = 20;
constexpr int kCrossSize = 10;

}  // namespace

CBL_Hint::~CBL_Hint() {
  if (window_)
    DestroyWindow();
  // The class names a procedure of this module, which may be unloaded. This fails while another hint exists.
  UnregisterClassW(kClassName, instance_);
}

bool CBL_Hint::Create() {
  if (!font_)
    font_.reset(CreateFontW(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, L"Arial"));
  if (!icon_)
    SetIcon(Icon::Exclamation);

  WNDCLASSW window_class{};
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = StaticWindowProc;
  window_class.hInstance = instance_;
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = kClassName;
  if (!RegisterClassW(&window_class) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
    return false;

  const CreationScope creating(this);
  window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 0, 0, parent_, nullptr, instance_, nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return window_ && font_;
}

void CBL_Hint::SetText(std::wstring_view text) {
  text_ = text.substr(0, kLongestText);
}

void CBL_Hint::SetIcon(Icon icon) {
  const wchar_t* name = icon == Icon::Exclamation   ? IDI_EXCLAMATION
                        : icon == Icon::Error       ? IDI_HAND
                        : icon == Icon::Information ? IDI_ASTERISK
                                                    : nullptr;
  icon_ = name ? LoadIconW(nullptr, name) : nullptr;
}

void CBL_Hint::Show(int command) {
  if (!window_)
    return;
  if (anchor_.IsZero())
    GetCursorPos(&anchor_);
  Shape shape = BuildRegion(WindowDC(window_).get());
  // The system owns the region from here on.
  SetWindowRgn(window_, shape.region.release(), TRUE);
  ::SetWindowPos(window_, nullptr, anchor_.x - shape.size.cx + kMarginX, anchor_.y - shape.size.cy + kMarginY,
                 shape.size.cx, shape.size.cy, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  ShowWindow(command);
  if (!timer_active_)
    timer_active_ = SetTimer(window_, kHideTimer, kHideAfterMs, TimerProc) != 0;
}

void CBL_Hint::MoveTo(CBL_Point anchor) {
  anchor_ = anchor;
  if (IsWindowVisible(window_))
    Show(SW_SHOWNORMAL);
}

void CALLBACK CBL_Hint::TimerProc(HWND window, UINT, UINT_PTR id, DWORD) {
  if (auto* hint = reinterpret_cast<CBL_Hint*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
    hint->timer_active_ = false;
  ::ShowWindow(window, SW_HIDE);
  KillTimer(window, id);
}

CBL_Hint::Shape CBL_Hint::BuildRegion(HDC dc) const {
  const ScopedSelectObject font(dc, font_.get());
  CBL_Rect text;
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text, DT_CALCRECT);
  const int width = text.Width() + kPaddingX + (icon_ ? kIconColumn : 0);
  const int height = text.Height() + kPaddingY;

  Shape shape{UniqueGdiObject<HRGN>(CreateRoundRectRgn(0, 0, width, height, kMarginX, kMarginY)), {width, height}};
  if (style_ == Style::CloseBox)
    return shape;
  const int tip_x = width - kMarginX;
  const POINT corners[] = {
      {tip_x, height - kMarginY}, {tip_x - kTailSize, height - kTailSize}, {tip_x, height + kTailSize - kMarginY}};
  const UniqueGdiObject<HRGN> tail(CreatePolygonRgn(corners, std::size(corners), ALTERNATE));
  CombineRgn(shape.region.get(), shape.region.get(), tail.get(), RGN_OR);
  shape.size.cy += kTailSize;
  return shape;
}

bool CBL_Hint::OnPaint() {
  const PaintDC dc(window_);
  const Shape shape = BuildRegion(dc);
  const UniqueGdiObject<HBRUSH> frame(CreateSolidBrush(kFrameColor));
  FillRgn(dc, shape.region.get(), GetSysColorBrush(COLOR_WINDOW));
  FrameRgn(dc, shape.region.get(), frame.get(), 3, 3);
  FrameRgn(dc, shape.region.get(), GetSysColorBrush(COLOR_WINDOWTEXT), 1, 1);

  CBL_Rect text;
  GetClientRect(text);
  text.Deflate(kMarginX + (icon_ ? kIconColumn : 0), kMarginY, 0, 0);
  const ScopedSelectObject font(dc, font_.get());
  SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &text, 0);
  if (icon_)
    DrawIconEx(dc, kMarginX, kMarginY, icon_, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
  if (style_ != Style::Tail)
    DrawCloseBox(dc, text.right);
  return true;
}

void CBL_Hint::DrawCloseBox(HDC dc, int right) const {
  const UniqueGdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
  const ScopedSelectObject selected(dc, pen.get());
  const int left = right - (kCloseBoxSize + kCrossSize) / 2;
  MoveToEx(dc, left, kMarginY, nullptr);
  LineTo(dc, left + kCrossSize, kMarginY + kCrossSize);
  MoveToEx(dc, left, kMarginY + kCrossSize, nullptr);
  LineTo(dc, left + kCrossSize, kMarginY);
}

bool CBL_Hint::OnLButtonDown(UINT, int x, int y) {
  if (style_ == Style::Tail)
    return false;
  CBL_Rect bounds = WindowRect(window_);
  ScreenToClient(bounds);
  if (x > bounds.right - kCloseBoxSize && y < bounds.top + kCloseBoxSize)
    DestroyWindow();
  return true;
}

bool CBL_Hint::OnDestroy(HWND window) {
  // The timer dies with the window.
  timer_active_ = false;
  return CBL_Window::OnDestroy(window);
}
