#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "baselib/lang/language_id.h"
#include "baselib/product/product_code.h"

namespace Localization {

// The current user-interface language. Texts come from its pack; what the pack lacks stays as the module's resources
// have it. `group` names an element of the pack with strings and dialogs of its own. Looking texts up and translating
// may be done from any thread, but not while the language is being changed.
class ILanguage {
 public:
  virtual ~ILanguage() = default;

  // A change of either chooses the language again.
  virtual void SetUseRfc1766Lookup(bool use) = 0;
  virtual void SetUseUserUILanguage(bool use) = 0;

  // Empty when neither the pack nor the string table has the id.
  virtual std::wstring GetString(UINT id, std::string_view group = {}) const = 0;
  // The same, cut to the buffer. False for an empty buffer, or with neither a pack text nor a module.
  virtual bool GetText(UINT id, std::span<wchar_t> buffer, std::string_view group = {}) const = 0;
  virtual std::wstring GetDialogText(UINT dialog_id, std::string_view group = {}) const = 0;
  virtual std::optional<SIZE> GetDialogSize(UINT dialog_id, std::string_view group = {}) const = 0;

  // Applies the pack's font, texts and layout to the dialog and all in it. Always answers false.
  virtual bool TranslateDialog(HWND dialog, UINT dialog_id, std::string_view group = {}) = 0;
  // Enlarges a translated window, once, at display scales that are no multiple of 50%.
  virtual void ScaleDialog(HWND window) const = 0;
  // Sets only the face name and the character set.
  virtual void GetLanguageFont(LOGFONTW& font) const = 0;
  // Without a font, the window's own is given the language's face. False for a null window.
  virtual bool ApplyControlFont(HWND window, HFONT font = nullptr) = 0;

  virtual LanguageId GetLanguageId() const = 0;
  // The culture code, such as "de-DE".
  virtual std::wstring GetLanguageCode() const = 0;
  // Empty when there is no install folder.
  virtual std::wstring GetLanguageFilePath() const = 0;

  // Both answer false when a pack was needed and could not be opened; the language is changed all the same.
  virtual bool RefreshLanguage() = 0;
  virtual bool SetLanguageId(LanguageId id) = 0;
};

// Chooses and loads the language of the product. `module`, which may be null, has the English string table.
std::unique_ptr<ILanguage> CreateLanguage(HMODULE module, ProductCode product, std::wstring install_folder);

}  // namespace Localization
