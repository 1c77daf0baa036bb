#include "baselib/lang/language.h"

#include <utility>

#include "baselib/lang/dialog_layout.h"
#include "baselib/lang/language_choice.h"
#include "baselib/lang/language_font.h"
#include "baselib/lang/language_pack.h"
#include "baselib/lang/language_table.h"
#include "baselib/ui/gdi.h"
#include "baselib/win/whole_file.h"
#include "baselib/win/wide_text.h"

namespace Localization {
namespace {

// In GWLP_USERDATA.
constexpr LONG_PTR kAlreadyScaled = 1;

std::wstring ReadStringResource(HMODULE module, UINT id) {
  // With a size of 0, the function hands out the resource itself.
  const wchar_t* text = nullptr;
  const int length = module ? LoadStringW(module, id, reinterpret_cast<wchar_t*>(&text), 0) : 0;
  return length > 0 ? std::wstring(text, static_cast<size_t>(length)) : L"";
}

class CLanguage final : public ILanguage {
 public:
  CLanguage(HMODULE module, ProductCode product, std::wstring install_folder)
      : module_(module), product_(product), install_folder_(std::move(install_folder)) {
    LoadLanguage(ChooseLanguage());
  }

  void SetUseRfc1766Lookup(bool use) override { SetSystemOption(system_.useRfc1766Lookup, use); }
  void SetUseUserUILanguage(bool use) override { SetSystemOption(system_.useUserUILanguage, use); }

  std::wstring GetString(UINT id, std::string_view group) const override {
    const std::wstring text = pack_.GetPackEntryText(id, group);
    return text.empty() ? ReadStringResource(module_, id) : text;
  }

  bool GetText(UINT id, std::span<wchar_t> buffer, std::string_view group) const override {
    if (buffer.empty())
      return false;
    const std::wstring text = GetString(id, group);
    CopyTerminated(text, buffer.data(), buffer.size());
    return module_ || !text.empty();
  }

  std::wstring GetDialogText(UINT dialog_id, std::string_view group) const override {
    return pack_.GetDialogEntry(dialog_id, group).text;
  }

  std::optional<SIZE> GetDialogSize(UINT dialog_id, std::string_view group) const override {
    return pack_.GetDialogEntry(dialog_id, group).size;
  }

  bool TranslateDialog(HWND dialog, UINT dialog_id, std::string_view group) override {
    if (pack_ && dialog) {
      SetWindowFontRecursive(dialog, LanguageFontFor(dialog));
      ApplyDialogEntries(pack_, dialog, dialog_id, group, DisplayScale(dialog));
    }
    return false;
  }

  void ScaleDialog(HWND window) const override {
    if (id_ != LanguageId::English && SetWindowLongPtrW(window, GWLP_USERDATA, kAlreadyScaled) != kAlreadyScaled)
      EnlargeAtUnevenScale(window, DisplayScale(window));
  }

  void GetLanguageFont(LOGFONTW& font) const override { ChooseLanguageFace(id_, pack_face_, font); }

  bool ApplyControlFont(HWND window, HFONT font) override {
    if (!window)
      return false;
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font ? font : LanguageFontFor(window)), TRUE);
    return true;
  }

  LanguageId GetLanguageId() const override { return id_; }
  std::wstring GetLanguageCode() const override { return FindLanguage(id_).code; }
  std::wstring GetLanguageFilePath() const override { return LanguagePackPath(install_folder_, id_); }

  bool RefreshLanguage() override { return SetLanguageId(ChooseLanguage()); }
  bool SetLanguageId(LanguageId id) override { return id >= LanguageId::English && (id == id_ || LoadLanguage(id)); }

 private:
  LanguageId ChooseLanguage() const { return DetermineLanguageId(product_, system_); }

  void SetSystemOption(bool& option, bool value) {
    if (std::exchange(option, value) != value)
      LoadLanguage(ChooseLanguage());
  }

  bool LoadLanguage(LanguageId id) {
    id_ = id;
    const std::optional<std::string> xml = id == LanguageId::English ? "" : ReadFileBytes(GetLanguageFilePath());
    pack_ = LanguagePack(xml ? CXML_ElementNode::Parse(xml->data(), xml->size()) : nullptr);
    pack_face_ = LoadPackFont(pack_);
    return xml.has_value();
  }

  HFONT LanguageFontFor(HWND window) {
    LOGFONTW font = DescribeWindowFont(window);
    GetLanguageFont(font);
    return fonts_.Get(font);
  }

  const HMODULE module_;
  const ProductCode product_;
  const std::wstring install_folder_;
  CExtraModuleOfLang system_;
  LanguageId id_ = LanguageId::English;
  LanguagePack pack_;
  std::wstring pack_face_;
  FontList fonts_;
};

}  // namespace

std::unique_ptr<ILanguage> CreateLanguage(HMODULE module, ProductCode product, std::wstring install_folder) {
  return std::make_unique<CLanguage>(module, product, std::move(install_folder));
}

}  // namespace Localization
