#include "baselib/lang/language_font.h"

#include <cstddef>
#include <cstring>

#include "baselib/win/wide_text.h"

namespace Localization {
namespace {

constexpr std::wstring_view kMeiryoInJapanese = L"\u30E1\u30A4\u30EA\u30AA";
constexpr wchar_t kVerticalFaceMark = L'@';

int CALLBACK TakeFirstUsableFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD font_type, LPARAM result) {
  if (font_type != TRUETYPE_FONTTYPE || font->lfFaceName[0] == kVerticalFaceMark)
    return TRUE;
  *reinterpret_cast<LOGFONTW*>(result) = *font;
  return FALSE;
}

// Whether Windows itself shows this language, so that its own font has the glyphs.
bool IsSystemJapaneseOrKorean(LanguageId language) {
  const LANGID system = GetUserDefaultUILanguage();
  const auto is = [system](WORD primary) {
    return system == primary || system == MAKELANGID(primary, SUBLANG_DEFAULT);
  };
  return (language == LanguageId::Japanese && is(LANG_JAPANESE)) || (language == LanguageId::Korean && is(LANG_KOREAN));
}

void SetFace(LOGFONTW& font, std::wstring_view face, BYTE charset = DEFAULT_CHARSET) {
  CopyTerminated(face, font.lfFaceName, LF_FACESIZE);
  font.lfCharSet = charset;
}

bool IsSameFont(const LOGFONTW& a, const LOGFONTW& b) {
  return std::memcmp(&a, &b, offsetof(LOGFONTW, lfFaceName)) == 0 && EqualsIgnoreCase(a.lfFaceName, b.lfFaceName);
}

BOOL CALLBACK SendFont(HWND window, LPARAM font) {
  SendMessageW(window, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  SendMessageW(window, WM_FONTCHANGE, 0, 0);
  return TRUE;
}

}  // namespace

std::wstring LoadPackFont(const LanguagePack& pack) {
  LOGFONTW found = {};
  if (std::optional<LOGFONTW> wanted = pack.GetPreferredFont())
    EnumFontFamiliesExW(WindowDC().get(), &*wanted, TakeFirstUsableFace, reinterpret_cast<LPARAM>(&found), 0);
  return found.lfFaceName;
}

void ChooseLanguageFace(LanguageId language, const std::wstring& pack_face, LOGFONTW& font) {
  LOGFONTW system = {};
  if (!pack_face.empty())
    SetFace(font, pack_face);
  else if (!IsSystemJapaneseOrKorean(language) ||
           !SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(system), &system, 0))
    SetFace(font, L"Tahoma");
  else if (language == LanguageId::Japanese && system.lfFaceName == kMeiryoInJapanese)
    SetFace(font, L"Meiryo UI");
  else
    SetFace(font, system.lfFaceName, system.lfCharSet);
}

LOGFONTW DescribeWindowFont(HWND window) {
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(window, WM_GETFONT, 0, 0));
  LOGFONTW description = {};
  GetObjectW(font ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
  return description;
}

void SetWindowFontRecursive(HWND window, HFONT font) {
  SendFont(window, reinterpret_cast<LPARAM>(font));
  EnumChildWindows(window, SendFont, reinterpret_cast<LPARAM>(font));
}

HFONT FontList::Get(const LOGFONTW& description) {
  const std::lock_guard lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.font && IsSameFont(entry.description, description))
      return entry.font.get();
  }
  entries_.push_back({description, UniqueGdiObject<HFONT>(CreateFontIndirectW(&description))});
  return entries_.back().font.get();
}

}  // namespace Localization
