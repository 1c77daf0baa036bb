/*
 * Measures an installed font through GDI. Measure creates the font at an em of 1000 units, so that
 * GDI's figures need no scaling, and reads the outline metrics and the PostScript name from one
 * font context. The returned callback shares that context and asks it for widths later.
 */
#include "content/resources/installed_font_metrics.h"

#include <memory>

#include "content/font/face/name_table.h"
#include "content/font/mapper/gdi_font_win.h"

namespace {

CQX_ByteString PDF_GetWindowsFontPostScriptName(const font::FontContext& context) {
  HeapBytes table;
  // The first read, into an empty span, gives the size to allocate; the second fills the table.
  if (!table.Allocate(context.ReadTable(kNameTableTag, {})) || !context.ReadTable(kNameTableTag, table.Span()))
    return {};
  return QxReadTTName(table.Span(), NameId::PostScriptName);
}

}  // namespace

std::optional<InstalledFontMetrics> InstalledFontMetrics::Measure(const SystemFontQuery& query) {
  // A negative height is that of the em.
  constexpr int kHeightForThousandths = -1000;
  constexpr int kTenthsPerDegree = 10;
  const SystemFontHandle handle = font::CreateGdiFont(font::ToLogFont(query, kHeightForThousandths));
  const auto context = std::make_shared<font::FontContext>(handle);
  // The record is followed by the font's names.
  const UINT size = handle ? GetOutlineTextMetricsA(context->Get(), 0, nullptr) : 0;
  // Rounded up to whole records: were a record 200 bytes, a size of 500 would give three.
  std::vector<OUTLINETEXTMETRICA> buffer(size / sizeof(OUTLINETEXTMETRICA) + 1);
  if (size == 0 || !GetOutlineTextMetricsA(context->Get(), size, buffer.data()))
    return std::nullopt;

  const OUTLINETEXTMETRICA& outline = buffer.front();
  const RECT& box = outline.otmrcFontBox;
  return InstalledFontMetrics{
      .box = {box.left, box.top, box.right, box.bottom},
      .italic_angle = outline.otmItalicAngle / kTenthsPerDegree,
      .cap_height = static_cast<int>(outline.otmsCapEmHeight),
      .postscript_name = PDF_GetWindowsFontPostScriptName(*context),
      .char_widths =
          [context](uint32_t first, uint32_t last) {
            // The range includes both ends, so 32 to 126 needs 95 entries.
            std::vector<int> widths(last - first + 1);
            GetCharWidthA(context->Get(), first, last, widths.data());
            return widths;
          },
  };
}
