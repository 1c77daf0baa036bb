#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "core/text/wide_string.h"

// Subclasses an edit control of a dialog for as long as it lives, and keeps unwanted characters out of it: typed
// ones are dropped, pasted ones removed afterwards.
class CBL_FilteredEdit {
 public:
  CBL_FilteredEdit(HWND dialog, int id);
  virtual ~CBL_FilteredEdit();
  CBL_FilteredEdit(const CBL_FilteredEdit&) = delete;
  CBL_FilteredEdit& operator=(const CBL_FilteredEdit&) = delete;

  LRESULT CallPreviousProc(UINT message, WPARAM wparam, LPARAM lparam) const;

 protected:
  virtual bool IsAllowed(wchar_t character) const = 0;
  // True swallows the character.
  virtual bool OnChar(wchar_t character);
  virtual void OnKillFocus() {}
  virtual void OnSetFocus() {}
  virtual void OnKeyUp(UINT /*key*/) {}

  // Backspace and the Ctrl shortcuts, which edit the text without adding a character.
  static bool IsEditingKey(wchar_t character);

  HWND window_;

 private:
  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void FilterPaste();

  WNDPROC previous_proc_ = nullptr;
};

class CBL_Edit;

// Asked about a keystroke that failed validation, with the faults and the moment; true lets it through.
using CBL_EditCallback = std::function<bool(CBL_Edit& edit, unsigned faults, unsigned moment)>;

// An edit control for whole numbers within a range and a number of digits.
class CBL_Edit : public CBL_FilteredEdit {
 public:
  // Faults that `Validate` reports.
  static constexpr unsigned kTooManyDigits = 1;
  static constexpr unsigned kAboveMaximum = 2;
  static constexpr unsigned kBelowMinimum = 4;
  // Checks, and the moment at which they are made, for `SetValidation`.
  static constexpr unsigned kCheckDigits = 1;
  static constexpr unsigned kCheckRange = 4;
  static constexpr unsigned kWhileTyping = 2;

  struct Selection {
    size_t start;
    size_t end;
  };

  using CBL_FilteredEdit::CBL_FilteredEdit;

  // Also limits the digits to those of `maximum`.
  void SetRange(double minimum, double maximum);
  void SetMaxDigits(uint64_t count) { max_digits_ = count; }
  void SetValidation(CBL_EditCallback callback, unsigned moments, unsigned checks);
  unsigned Validate(const std::wstring& text) const;
  unsigned ValidateCurrent() const { return Validate(current_text_); }

  // The text as of the last key release, loss of focus or setter.
  const std::wstring& GetCurrentText() const { return current_text_; }
  // The text as of the last change of focus or setter.
  const std::wstring& GetSavedText() const { return saved_text_; }
  int64_t GetValueInt64() const;
  double GetValueDouble() const;
  // Both ignore what does not validate.
  void SetValue(double value);
  void SetText(const wchar_t* text);

  // Both keep the ends within the text.
  Selection GetSel() const;
  void SetSel(size_t start, size_t end);

 protected:
  bool IsAllowed(wchar_t character) const override;
  bool OnChar(wchar_t character) override;
  void OnKillFocus() override;
  void OnSetFocus() override;
  void OnKeyUp(UINT key) override;

 private:
  std::wstring current_text_;
  std::wstring saved_text_;
  double minimum_ = std::numeric_limits<double>::lowest();
  double maximum_ = std::numeric_limits<double>::max();
  uint64_t max_digits_ = std::numeric_limits<double>::max_exponent10 + 1;
  CBL_EditCallback callback_;
  unsigned moments_ = kWhileTyping;
  unsigned checks_ = kCheckDigits | kCheckRange;
};

// An edit control for decimal numbers. Left empty, it shows zero.
class CBL_EditEx : public CBL_FilteredEdit {
 public:
  CBL_EditEx(HWND dialog, int id, wchar_t separator = L'.') : CBL_FilteredEdit(dialog, id), separator_(separator) {}

  CQX_WideString GetText() const;
  void SetText(const CQX_WideString& text);

 protected:
  bool IsAllowed(wchar_t character) const override;
  void OnKillFocus() override;

 private:
  wchar_t separator_;
};
