#include "content/font/system/font_enumeration.h"

CQX_WideString CQXFM_WinDeskFontInfo::FontsFolder() {
  return QX_WIDE("/usr/share/fonts/truetype");
}

std::vector<CQX_WideString> CQXFM_WinDeskFontInfo::RegisteredFontFiles() {
  return {};
}
