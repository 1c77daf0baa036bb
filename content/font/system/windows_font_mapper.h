#pragma once

#include "content/font/system/font_mgr_interface.h"

// Names the fonts that Windows commonly has for a request: its own families for the standard fonts, other charsets
// for fonts that are known to need them, and the usual CJK families for the words in a CJK name.
class CQXFM_WindowsFontMapper final : public IQXFM_FontMapper {
 public:
  std::vector<CQXFM_LogFont> MapFont(const CQXFM_LogFont& request) const override;
};
