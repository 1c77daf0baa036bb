#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

#include "baselib/lang/language_id.h"
#include "baselib/lang/language_pack.h"
#include "baselib/win/unique_handle.h"

namespace Localization {

// The installed TrueType face that the pack prefers; empty when there is none.
std::wstring LoadPackFont(const LanguagePack& pack);

// Sets the face name and character set for a language. `pack_face` may be empty.
void ChooseLanguageFace(LanguageId language, const std::wstring& pack_face, LOGFONTW& font);

// The font that a window draws with.
LOGFONTW DescribeWindowFont(HWND window);
// Gives the font to the window and to all in it.
void SetWindowFontRecursive(HWND window, HFONT font);

// Owns the fonts given to windows, which may use them until the module is unloaded. Equal fonts are made only once,
// so that dialogs can be opened any number of times. For any thread.
class FontList {
 public:
  HFONT Get(const LOGFONTW& description);

 private:
  struct Entry {
    LOGFONTW description;
    UniqueGdiObject<HFONT> font;
  };

  std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace Localization
