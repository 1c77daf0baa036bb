/*
 * Searches the font manager's system fonts and returns the family of the first that fits both
 * character set and face; without a graphics engine or font manager the result is empty.
 */
#include "content/font/form/installed_fonts.h"
#include "content/font/system/font_descriptor.h"
#include "content/font/system/font_mgr_interface.h"
#include "graphics/graphics_engine.h"

CQX_ByteString PDF_FindInstalledFontByFace(Charset charset, CQX_ByteStringView face) {
  IQXFM_FontMgr* manager = CQX_GraphicsEngine::Get() ? CQX_GraphicsEngine::Get()->GetFontManager() : nullptr;
  if (!manager)
    return {};
  manager->EnumerateSystemFonts();
  const CodePageBits wanted = QxCharsetCodePageBits(charset);
  for (const CQXFM_FontDescriptor* font : manager->GetSystemFonts()) {
    // The default character set accepts every font, whatever its code pages.
    const bool covers = charset == Charset::Default || (font->code_pages[wanted.range_index] & wanted.bits);
    if (covers && (face.empty() || font->family.EqualIgnoringCase(face)))
      return font->family;
  }
  return {};
}
