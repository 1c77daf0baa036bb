#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <memory>
#include <string>

#include "baselib/lang/language.h"
#include "baselib/lang/ordered_format.h"

namespace Localization {

// The host's entry to its language, product titles and message boxes. The setters are for start-up, on one thread;
// after that the rest may be used from any.
class ILocalization {
 public:
  virtual ~ILocalization() = default;

  // Creates the language object. Always answers false: without a pack the language is still usable.
  virtual bool Init(ProductCode product, const std::wstring& install_folder, HMODULE module) = 0;
  // Null before Init.
  virtual ILanguage* GetLanguage() const = 0;

  // Product titles. A missing one is empty.
  virtual void SetNamedString(int id, std::wstring text) = 0;
  virtual const std::wstring& GetNamedString(int id) const = 0;
  const std::wstring& GetNamedString0() const { return GetNamedString(0); }
  const std::wstring& GetNamedString1() const { return GetNamedString(1); }
  const std::wstring& GetNamedString2() const { return GetNamedString(2); }
  const std::wstring& GetNamedString3() const { return GetNamedString(3); }
  const std::wstring& GetNamedString4() const { return GetNamedString(4); }

  // Labels for IDOK, IDCANCEL, IDYES and IDNO.
  virtual void SetButtonText(int button_id, std::wstring text) = 0;
  virtual void SetButtonTexts(const std::map<int, std::wstring>& texts) = 0;
  virtual void SetDefaultCaption(std::wstring caption) = 0;
  // MessageBoxW with those labels. A null owner means the active window, an empty caption the default one. With
  // `avoid_print_host`, a box inside the print host gets a thread of its own.
  virtual int ShowMessageBox(HWND owner, const std::wstring& text, UINT type, const std::wstring& caption = {},
                             bool avoid_print_host = false) const = 0;

  // See FormatOrderedArguments.
  template <class... Values>
  static std::wstring FormatOrdered(std::wstring_view format, const Values&... values) {
    const std::array<FormatArgument, sizeof...(Values)> arguments = {ToFormatArgument(values)...};
    return FormatOrderedArguments(format, arguments);
  }

  virtual bool IsNonEnglish() const = 0;
  virtual bool IsNotEnglishChineseOrKorean() const = 0;
  virtual wchar_t GetDecimalSeparator() const = 0;
  bool IsDecimalSeparator(wchar_t unit) const { return unit == GetDecimalSeparator(); }
  // Turns every "." and "," into the language's separator, or into "." when forced.
  virtual void NormaliseDecimalSeparators(std::wstring& text, bool force_dot) const = 0;
};

class CLocalization final : public ILocalization {
 public:
  // The process-wide instance.
  static ILocalization& GetInstance();

  bool Init(ProductCode product, const std::wstring& install_folder, HMODULE module) override;
  ILanguage* GetLanguage() const override { return language_.get(); }

  void SetNamedString(int id, std::wstring text) override;
  const std::wstring& GetNamedString(int id) const override;

  void SetButtonText(int button_id, std::wstring text) override;
  void SetButtonTexts(const std::map<int, std::wstring>& texts) override;
  void SetDefaultCaption(std::wstring caption) override;
  int ShowMessageBox(HWND owner, const std::wstring& text, UINT type, const std::wstring& caption = {},
                     bool avoid_print_host = false) const override;

  bool IsNonEnglish() const override;
  bool IsNotEnglishChineseOrKorean() const override;
  wchar_t GetDecimalSeparator() const override;
  void NormaliseDecimalSeparators(std::wstring& text, bool force_dot) const override;

 private:
  bool IsOneOf(std::initializer_list<LanguageId> ids) const;

  std::map<int, std::wstring> named_strings_;
  std::wstring default_caption_;
  std::map<int, std::wstring> button_texts_;
  std::unique_ptr<ILanguage> language_;
};

}  // namespace Localization
