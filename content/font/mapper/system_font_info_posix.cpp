#include "content/font/mapper/system_font_info.h"

// Here only the system font manager sees the installed fonts; the mapper has the built-in ones.
std::unique_ptr<IQX_SystemFontInfo> IQX_SystemFontInfo::Create() {
  return nullptr;
}
