#include "baselib/ui/filtered_edit.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <utility>

#include "baselib/ui/window_access.h"
#include "baselib/ui/window_map.h"
#include "baselib/win/wide_text.h"
#include "core/text/ascii.h"

namespace {

WindowMap<CBL_FilteredEdit> g_edits;

std::wstring WholeNumberText(double value) {
  return FormatWide(L"%.f", value);
}

}  // namespace

CBL_FilteredEdit::CBL_FilteredEdit(HWND dialog, int id) : window_(GetDlgItem(dialog, id)) {
  if (!window_)
    return;
  // Wrapping a control twice must not make this procedure its own predecessor.
  const CBL_FilteredEdit* earlier = g_edits.Find(window_);
  g_edits.Set(window_, this);
  previous_proc_ = earlier ? earlier->previous_proc_ : ReplaceWindowProc(window_, SubclassProc);
}

CBL_FilteredEdit::~CBL_FilteredEdit() {
  if (g_edits.Find(window_) != this)
    return;
  g_edits.EraseWindow(window_);
  ReplaceWindowProc(window_, previous_proc_);
}

LRESULT CBL_FilteredEdit::CallPreviousProc(UINT message, WPARAM wparam, LPARAM lparam) const {
  return CallWindowProcW(previous_proc_ ? previous_proc_ : DefWindowProcW, window_, message, wparam, lparam);
}

bool CBL_FilteredEdit::OnChar(wchar_t character) {
  return !IsEditingKey(character) && !IsAllowed(character);
}

bool CBL_FilteredEdit::IsEditingKey(wchar_t character) {
  return character == L'\b' || GetKeyState(VK_CONTROL) < 0;
}

LRESULT CALLBACK CBL_FilteredEdit::SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CBL_FilteredEdit* edit = g_edits.Find(window);
  if (!edit)
    return DefWindowProcW(window, message, wparam, lparam);
  try {
    return edit->OnMessage(message, wparam, lparam);
  } catch (...) {
    // An exception cannot unwind through the system's frames.
    return 0;
  }
}

LRESULT CBL_FilteredEdit::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_SETFOCUS)
    OnSetFocus();
  if (message == WM_KILLFOCUS)
    OnKillFocus();
  if (message == WM_KEYUP)
    OnKeyUp(static_cast<UINT>(wparam));
  if (message == WM_CHAR && OnChar(static_cast<wchar_t>(wparam)))
    return 0;
  const LRESULT result = CallPreviousProc(message, wparam, lparam);
  if (message == WM_PASTE)
    FilterPaste();
  if (message == WM_NCDESTROY)
    g_edits.EraseWindow(std::exchange(window_, nullptr));
  return result;
}

void CBL_FilteredEdit::FilterPaste() {
  std::wstring text = WindowText(window_);
  if (std::erase_if(text, [this](wchar_t character) { return !IsAllowed(character); }) > 0)
    SetWindowTextW(window_, text.c_str());
}

void CBL_Edit::SetRange(double minimum, double maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  max_digits_ = WholeNumberText(std::trunc(std::fabs(maximum))).size();
}

void CBL_Edit::SetValidation(CBL_EditCallback callback, unsigned moments, unsigned checks) {
  callback_ = std::move(callback);
  moments_ = moments;
  checks_ = checks;
}

unsigned CBL_Edit::Validate(const std::wstring& text) const {
  unsigned faults = 0;
  if ((checks_ & kCheckDigits) && text.size() > max_digits_)
    faults |= kTooManyDigits;
  if (checks_ & kCheckRange) {
    const double value = std::wcstod(text.c_str(), nullptr);
    if (value < minimum_)
      faults |= kBelowMinimum;
    if (value > maximum_)
      faults |= kAboveMaximum;
  }
  return faults;
}

int64_t CBL_Edit::GetValueInt64() const {
  return std::wcstoll(current_text_.c_str(), nullptr, 10);
}

double CBL_Edit::GetValueDouble() const {
  return std::wcstod(current_text_.c_str(), nullptr);
}

void CBL_Edit::SetValue(double value) {
  constexpr size_t kLongestValue = 99;
  const std::wstring text = WholeNumberText(value);
  if (text.size() <= kLongestValue)
    SetText(text.c_str());
}

void CBL_Edit::SetText(const wchar_t* text) {
  if (!text || Validate(text) != 0)
    return;
  SetWindowTextW(window_, text);
  saved_text_ = current_text_ = text;
}

CBL_Edit::Selection CBL_Edit::GetSel() const {
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const DWORD length = GetWindowTextLengthW(window_);
  return {std::min(start, length), std::min(end, length)};
}

void CBL_Edit::SetSel(size_t start, size_t end) {
  SendMessageW(window_, EM_SETSEL, std::min(start, current_text_.size()), std::min(end, current_text_.size()));
}

bool CBL_Edit::IsAllowed(wchar_t character) const {
  return IsAsciiDigit(character);
}

bool CBL_Edit::OnChar(wchar_t character) {
  if (IsEditingKey(character))
    return false;
  if (!IsAllowed(character))
    return true;
  const Selection selection = GetSel();
  const unsigned faults =
      Validate(WindowText(window_).replace(selection.start, selection.end - selection.start, 1, character));
  if (faults == 0 || !(moments_ & kWhileTyping))
    return false;
  return !callback_ || !callback_(*this, faults, kWhileTyping);
}

void CBL_Edit::OnKillFocus() {
  saved_text_ = current_text_ = WindowText(window_);
}

void CBL_Edit::OnSetFocus() {
  saved_text_ = WindowText(window_);
}

void CBL_Edit::OnKeyUp(UINT) {
  current_text_ = WindowText(window_);
}

CQX_WideString CBL_EditEx::GetText() const {
  return CQX_WideString(WindowText(window_).c_str());
}

void CBL_EditEx::SetText(const CQX_WideString& text) {
  SetWindowTextW(window_, text.c_str());
}

bool CBL_EditEx::IsAllowed(wchar_t character) const {
  return IsAsciiDigit(character) || character == separator_;
}

void CBL_EditEx::OnKillFocus() {
  const wchar_t zero[] = {L'0', separator_, L'0', L'0', L'\0'};
  if (GetWindowTextLengthW(window_) == 0)
    SetWindowTextW(window_, zero);
}
