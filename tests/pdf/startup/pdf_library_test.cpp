#include "pdf/startup/pdf_library.h"

#include <gtest/gtest.h>

#include "graphics/graphics_engine.h"
#include "pdf/document/module_manager.h"
#include "tests/support/test_page.h"

namespace {

// The sanitizer build also finds what a round leaves behind or uses after its end.
TEST(PdfLibrary, StartsStopsAndStartsAgain) {
  EXPECT_TRUE(ShutdownPdfLibrary());
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(InitPdfLibrary());
    const ColorSpaceRef gray = VUZE_ColorSpace::StockSpace(ColorFamily::DeviceGray);
    ASSERT_TRUE(InitPdfLibrary());
    EXPECT_EQ(VUZE_ColorSpace::StockSpace(ColorFamily::DeviceGray), gray);
    EXPECT_TRUE(CQX_GraphicsEngine::Get()->GetFontManager() && CQX_GraphicsEngine::Get()->GetIccModule());

    // The Type 3 font is in use by its own glyph.
    EXPECT_EQ(TestPage("BT /T3 9 Tf (a) Tj /Missing 9 Tf (a) Tj ET", "/Font <</T3 5 0 R>>",
                       {"<</Type /Font /Subtype /Type3 /Encoding <</Differences [97 /a]>> /CharProcs <</a 6 0 R>> >>",
                        StreamObject("", "1 0 d0 BT /T3 1 Tf (b) Tj ET")})
                  .page.ObjectCount(),
              2u);

    EXPECT_TRUE(ShutdownPdfLibrary());
    EXPECT_FALSE(VUZE_ModuleManager::Get() || CQX_GraphicsEngine::Get());
  }
}

}  // namespace
