/*
 * Wraps the GDI calls that create a font from a query, select it into a memory device context and
 * read its tables.
 */
#include "content/font/mapper/gdi_font_win.h"

#include <utility>

#include "core/io/byte_order.h"

namespace font {

LOGFONTA ToLogFont(const SystemFontQuery& query, int height) {
  LOGFONTA description = {};
  description.lfHeight = height;
  description.lfWeight = query.weight;
  description.lfItalic = query.italic;
  description.lfCharSet = static_cast<BYTE>(query.charset);
  description.lfPitchAndFamily = query.pitch_family;
  // The last byte stays 0 from the initialization and ends a name that was cut.
  query.face_name.AsView().copy(description.lfFaceName, LF_FACESIZE - 1);
  return description;
}

SystemFontHandle CreateGdiFont(const LOGFONTA& description) {
  const HFONT font = CreateFontIndirectA(&description);
  return font ? SystemFontHandle(font, DeleteObject) : nullptr;
}

FontContext::FontContext(SystemFontHandle font) : font_(std::move(font)), context_(CreateCompatibleDC(nullptr)) {
  if (font_)
    SelectObject(context_, font_.get());
}

FontContext::~FontContext() {
  // The context goes first; font_ is released after this body, when the font is no longer selected
  // anywhere.
  DeleteDC(context_);
}

uint32_t FontContext::ReadTable(uint32_t tag, std::span<uint8_t> buffer) const {
  // GDI wants the tag's first character in the lowest byte. With an empty buffer it answers the
  // table's size.
  const DWORD size = GetFontData(context_, SwapBytes(tag), 0, buffer.data(), static_cast<DWORD>(buffer.size()));
  return size != GDI_ERROR ? size : 0;
}

}  // namespace font
