#include "content/startup/pdf_library.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <optional>

#include "codec/module_registry.h"
#include "document/module_manager.h"
#include "graphics/graphics_engine.h"
#include "tests/support/failing_heap.h"
#include "tests/support/test_page.h"

namespace {

// Requests to the standard heap that may answer null, counted from 1; the one whose number is set is refused.
size_t nothrow_requests = 0;
size_t refused_nothrow_request = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (++nothrow_requests == refused_nothrow_request)
    return nullptr;
  try {
    return ::operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

namespace {

// Starts and stops the library, and answers whether it started. Either all of it runs, or none.
std::optional<bool> StartAndStop() {
  const bool started = InitPdfLibrary();
  EXPECT_EQ(VUZE_ModuleManager::Get() != nullptr, started);
  EXPECT_EQ(CQX_GraphicsEngine::Get() != nullptr, started);
  if (started) {
    const CCodec_ModuleRegistry* codecs = VUZE_ModuleManager::Get()->GetCodecModule();
    EXPECT_TRUE(codecs && codecs->GetBasicModule() && codecs->GetJpegModule() && codecs->GetBmpModule());
  }
  EXPECT_TRUE(ShutdownPdfLibrary());
  return started ? std::optional(true) : std::nullopt;
}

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

TEST(PdfLibrary, StartsWholeOrNotAtAllWhicheverRequestIsRefused) {
  ASSERT_TRUE(ShutdownPdfLibrary());
  test::SweepAllocationFailures(StartAndStop, [](bool) {});
  for (size_t refused = 1; !testing::Test::HasFailure(); ++refused) {
    SCOPED_TRACE(testing::Message() << "request " << refused << " outside the core heap refused");
    nothrow_requests = 0;
    refused_nothrow_request = refused;
    const bool started = StartAndStop().has_value();
    refused_nothrow_request = 0;
    if (nothrow_requests < refused) {
      EXPECT_TRUE(started);
      break;
    }
  }
}

}  // namespace
