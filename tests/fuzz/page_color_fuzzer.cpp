// Loads the first object as a colour space and converts the input's bytes through it.

#include "content/page/color/color_value.h"
#include "content/resources/doc_resource_cache.h"
#include "tests/fuzz/file_of_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LibraryPdf pdf(FileOfLines(data, size));
  const ColorSpaceRef space = pdf.Result() == ParseResult::Success ? pdf.Cache().GetColorSpace(pdf.Object(5)) : nullptr;
  if (!space)
    return 0;
  VUZE_ColorValue color;
  color.SetColorSpace(space);
  // The two extremes lie far outside the usual range of a component, and all components get the
  // same value.
  for (const float component : {0.5f, -1e30f, 1e30f}) {
    // Converting first covers the colour that SetColorSpace leaves behind; the call after the loop
    // covers the last value, 1e30.
    color.ToRGB255();
    color.SetComponents(std::vector<float>(space->component_count(), component));
  }
  color.ToRGB255();

  // Counts a byte per component: 10 bytes with 3 components make 3 whole pixels, so the row
  // converters are not promised more than the input holds.
  const size_t pixels = std::min<size_t>(size / space->component_count(), 64);
  std::vector<uint8_t> bgr(pixels * 3);
  std::vector<uint8_t> cmyk(pixels * 4);
  space->ConvertImageRow({bgr, {data, size}, pixels, 100, 1});
  space->ConvertImageRowToCMYK({cmyk, {data, size}, pixels});
  for (const CQX_ByteString& name : space->ColorantNames())
    space->ColorantSpace(name);
  return 0;
}
