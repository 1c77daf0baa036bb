#include "baselib/system/installed_fonts.h"

#include <algorithm>

#include "baselib/win/unique_handle.h"
#include "baselib/win/wide_text.h"

namespace {

constexpr std::wstring_view kStandardFamilies[] = {L"Courier", L"Helvetica", L"Symbol", L"Times-Roman",
                                                   L"ZapfDingbats"};

LOGFONTW DescribeFace(std::wstring_view face) {
  LOGFONTW font = {};
  font.lfHeight = 10;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  CopyTerminated(face, font.lfFaceName, LF_FACESIZE);
  return font;
}

}  // namespace

std::optional<int> GetFontCharSet(std::wstring_view face) {
  std::optional<int> charset;
  if (const WindowDC screen; screen)
    EnumFontsW(screen.get(), DescribeFace(face).lfFaceName, RecordFontCharset, reinterpret_cast<LPARAM>(&charset));
  return charset;
}

int CALLBACK RecordFontCharset(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM result) {
  *reinterpret_cast<std::optional<int>*>(result) = font->lfCharSet;
  return TRUE;
}

std::vector<WCRANGE> GetFontUnicodeRanges(std::wstring_view face) {
  const LOGFONTW description = DescribeFace(face);
  const UniqueGdiObject<HFONT> font(CreateFontIndirectW(&description));
  const WindowDC screen;
  if (!font || !screen)
    return {};
  const ScopedSelectObject selection(screen.get(), font.get());
  const DWORD size = GetFontUnicodeRanges(screen.get(), nullptr);
  std::vector<GLYPHSET> storage(size / sizeof(GLYPHSET) + 1);
  GLYPHSET* glyphs = storage.data();
  glyphs->cbThis = size;
  if (size == 0 || !GetFontUnicodeRanges(screen.get(), glyphs))
    return {};
  const WCRANGE* ranges = glyphs->ranges;
  return {ranges, ranges + glyphs->cRanges};
}

bool IsCharInGlyphSet(std::span<const WCRANGE> ranges, wchar_t unit) {
  return std::ranges::any_of(
      ranges, [unit](const WCRANGE& range) { return unit >= range.wcLow && unit < range.wcLow + range.cGlyphs; });
}

bool IsCharInFont(std::wstring_view face, wchar_t unit) {
  return IsCharInGlyphSet(GetFontUnicodeRanges(face), unit);
}

bool IsStandardFontFamily(std::wstring_view name) {
  return std::ranges::find(kStandardFamilies, name) != std::end(kStandardFamilies);
}
