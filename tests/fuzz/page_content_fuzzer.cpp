// The input is a page's content, and also that of a form and a Type 3 glyph which the page can draw.

#include <cstdint>
#include <cstdlib>

#include "tests/support/test_page.h"

namespace {

constexpr const char* kResources =
    "/Font <</F1 <</Subtype /Type1 /BaseFont /Helvetica>> /T3 <</Subtype /Type3 /Encoding <</Differences [97 /a]>> "
    "/CharProcs <</a 5 0 R>> >> /V <</Subtype /Type0 /Encoding /Identity-V /DescendantFonts [<</Subtype "
    "/CIDFontType2>>]>> >> "
    "/XObject <</Fm 5 0 R /Im 6 0 R>> /Properties <</L <</MCID 1>> >> "
    "/ExtGState <</G <</ca 0.5 /LW 2 /D [[1] 0]>> /M <</SMask <</G 5 0 R>> /BM /Hue>> >> "
    "/ColorSpace <</C [/Indexed /RGB 0 (abc)] /U [/Pattern /RGB]>> /Pattern <</P <</PatternType 1>> >> "
    "/Shading <</S <</ShadingType 2 /ColorSpace /G>> >>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const ParseOptions options = {.forms_as_objects = size % 4 != 0, .budget = 16 << 20};
  TestPage test(content, kResources,
                {StreamObject("/Subtype /Form /BBox [0 0 9 9]", content), StreamObject("/Subtype /Image", "")},
                options);
  if (!test.page.IsFullyParsed())
    return 0;
  test.Regenerate();
  // Whatever the input was, generated content must be readable.
  test.page.ParseAll({}, true);
  if (!test.page.IsFullyParsed())
    std::abort();
  return 0;
}
