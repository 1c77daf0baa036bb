#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "content/font/face/font_face.h"
#include "tests/content/font/font_fixture.h"
#include "tests/support/failing_heap.h"
#include "tests/support/files.h"

namespace {

using FaceMemory = FontTest;

// Only the Windows build links the FreeType that the project builds itself, with the mend of its Type 1 driver; the
// others link the system's. Every request that FreeType makes goes to the core heap.
TEST_F(FaceMemory, AType1FaceOpensOrFailsWhicheverRequestIsRefused) {
  const std::string program = test::ReadWholeFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  ASSERT_FALSE(program.empty());
  const std::span bytes(reinterpret_cast<const uint8_t*>(program.data()), program.size());
  test::SweepAllocationFailures(
      [&]() -> std::optional<FT_Long> {
        CQX_FontFace face;
        if (!face.LoadFromMemory(bytes))
          return std::nullopt;
        // A glyph that finds no memory has no width, which a caller that watches the heap knows to distrust.
        static_cast<void>(face.GetGlyphWidth(FT_Get_Char_Index(face.GetHandle(), 'H')));
        return face.GetHandle()->num_glyphs;
      },
      [](FT_Long glyphs) { EXPECT_GT(glyphs, 0); });
}

}  // namespace
