#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

#include "content/font/mapper/system_font_info.h"

namespace font {

// A LOGFONT of that height, with 0 in every field that the query lacks. A longer name than it can hold is cut.
LOGFONTA ToLogFont(const SystemFontQuery& query, int height);
SystemFontHandle CreateGdiFont(const LOGFONTA& description);

// A memory device context that has a font selected for its lifetime, or the system font for a null handle.
class FontContext {
 public:
  explicit FontContext(SystemFontHandle font);
  ~FontContext();
  FontContext(const FontContext&) = delete;
  FontContext& operator=(const FontContext&) = delete;

  HDC Get() const { return context_; }
  // As IQX_SystemFontInfo::ReadFontTable.
  uint32_t ReadTable(uint32_t tag, std::span<uint8_t> buffer) const;

 private:
  const SystemFontHandle font_;
  const HDC context_;
};

}  // namespace font
