/*
 * Draws fills, strokes, clips and rectangles and judges the pixels. Canvas ties a white bitmap to
 * a device and measures the painted area as Ink. Path strings use PDF operators, so one string can
 * feed both ParsePath and mutool, whose rendering ExpectAsMutoolDraws compares with the canvas.
 * Elsewhere the expected values are areas worked out by hand, exact bytes, or the same pixels
 * reached by a second route. Some tests talk to the driver directly, for backdrops, clip state and
 * failing allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/raster/qxge_device.h"
#include "tests/graphics/test_bitmaps.h"
#include "tests/support/failing_heap.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace test {
namespace {

using Bytes = std::vector<uint8_t>;

// ExpectAsMutoolDraws writes 120 into its page, and several paths and expected areas assume it
// too, so they have to change along with it.
constexpr int kSize = 120;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr char kStar[] = "60 5 m 92 110 l 8 42 l 112 44 l 25 108 l h";
constexpr char kBlob[] = "20 60 m 10 0 110 5 100 60 c 95 130 40 100 20 60 c h";
constexpr char kZigzag[] = "15 20 m 60 45 l 20 70 l 70 100 100 90 100 20 c";
// ExpectPainted tells the diamond from a rectangle by comparing this address, so callers must pass
// this array and not a copy of its text.
constexpr char kDiamond[] = "60 12 m 108 58 l 62 110 l 10 62 l h";
// A triangle that covers the whole canvas: its long side runs along x + y = 299, while the far
// corner of 120 by 120 has the sum 240. Not being a rectangle, it avoids the rectangle shortcut.
constexpr char kEverything[] = "-1 -1 m 300 -1 l -1 300 l h";

// A white bitmap with a device on it.
struct Canvas {
  explicit Canvas(QxPixelFormat format = QxFormatRgb, int width = kSize, int height = kSize,
                  const BitmapDeviceOptions& options = {})
      : bitmap(CQX_DIBitmap::Make(width, height, format)) {
    // For CMYK, zero means no ink, so both values give white.
    bitmap->Clear(bitmap->IsCmyk() ? 0 : kOpaqueWhite);
    EXPECT_TRUE(device.Attach(bitmap.get(), options));
  }

  // The cast is unchecked and relies on Attach having installed this kind of driver.
  CQX_AggDeviceDriver& Driver() const { return static_cast<CQX_AggDeviceDriver&>(*device.GetDeviceDriver()); }
  bool Fill(const std::string& path, uint32_t color = kOpaqueBlack, uint32_t mode = kFillNonZero,
            const PaintOptions& options = {}) {
    return device.DrawPath(ParsePath(path), nullptr, nullptr, color, 0, mode, options);
  }
  bool Stroke(const std::string& path, const CQX_StrokeState& stroke, const CQX_AffineMatrix& matrix = {}) {
    return device.DrawPath(ParsePath(path), &matrix, &stroke, 0, kOpaqueBlack, 0);
  }
  void Clip(const std::string& path, uint32_t mode = kFillNonZero) const {
    EXPECT_TRUE(Driver().ClipToFilledPath(ParsePath(path), nullptr, mode));
  }
  // How many pixels' worth of green has been painted away.
  double Ink() const {
    // Green sits at index 1 of each triple. Black and pure red both remove all of it, so a pixel
    // they cover in full counts 1 and one covered by half about 0.5.
    const Picture picture = ToPicture(*bitmap);
    double ink = 0;
    for (size_t i = 1; i < picture.samples.size(); i += 3)
      ink += 1 - picture.samples[i] / 255.0;
    return ink;
  }

  // The device works on a raw pointer to the bitmap, so the bitmap is declared first and destroyed
  // last.
  std::unique_ptr<CQX_DIBitmap> bitmap;
  CQX_QxgeDevice device;
};

// True if the three by three block around the pixel, cut at the picture's border, has one colour.
// This picks the pixels that no edge touches.
bool IsFlatAround(const Picture& picture, int x, int y) {
  for (int j = std::max(y - 1, 0); j <= std::min(y + 1, picture.height - 1); ++j) {
    for (int i = std::max(x - 1, 0); i <= std::min(x + 1, picture.width - 1); ++i) {
      if (!std::equal(picture.At(i, j), picture.At(i, j) + 3, picture.At(x, y)))
        return false;
    }
  }
  return true;
}

// Exactly away from edges, and on them to within half a pixel: where two edges overlap, our coverages add up.
// `content` has y growing downwards.
void ExpectAsMutoolDraws(const Canvas& canvas, const std::string& content) {
  const ScratchFolder folder;
  // PDF pages have y growing upwards; the matrix maps y to 120 - y, so the content can use the
  // bitmap's coordinates.
  const std::string page = folder.Write("page.txt", "%%MediaBox 0 0 120 120\n1 0 0 -1 0 120 cm " + content + "\n");
  ToolOutput({"mutool", "create", "-o", folder.Path("page.pdf"), page});
  const Picture expected = RenderWithMutool(folder.Path("page.pdf")).at(0);
  const Picture ours = ToPicture(*canvas.bitmap);
  int wrong_inside = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x)
      wrong_inside += IsFlatAround(expected, x, y) && !std::equal(ours.At(x, y), ours.At(x, y) + 3, expected.At(x, y));
  }
  // Without this, two blank pictures would pass.
  EXPECT_GT(canvas.Ink(), 100) << content;
  EXPECT_EQ(wrong_inside, 0) << content;
  EXPECT_EQ(CountDifferentPixels(ours, expected, 128), 0u) << content;
}

TEST(Device, FillsAgreeWithMutool) {
  // In the second path the inner triangle runs the same way round as the square, so the nonzero
  // rule fills it and the even-odd rule leaves a hole.
  for (const std::string path : {kBlob, "10 10 m 10 110 l 110 110 l 110 10 l h 30 30 m 40 90 l 90 70 l h"}) {
    for (const uint32_t rule : {kFillEvenOdd, kFillNonZero}) {
      Canvas canvas;
      ASSERT_TRUE(canvas.Fill(path, 0xFF3366CC, rule));
      ExpectAsMutoolDraws(canvas, "0.2 0.4 0.8 rg " + path + (rule == kFillEvenOdd ? " f*" : " f"));
    }
  }
}

TEST(Device, StrokesAndDashesAgreeWithMutool) {
  struct Case {
    const char* path;
    CQX_StrokeState stroke;
    CQX_AffineMatrix matrix;
    std::string state;
  };
  // Each state string repeats the stroke in PDF operators and must change with it. {12, 5, 3} has
  // an odd count, so dashes and gaps trade places on the second pass and the period is 40; phase
  // 47 is 7 into it, which leaves 5 of the first dash. {0, 14} with round caps draws dots. The
  // last case skews the pen and, after h, goes on from the start of the subpath.
  const Case cases[] = {
      {kZigzag, {.dashes = {}, .line_width = 9}, {}, "9 w"},
      {kZigzag, {LineCap::Round, {}, 0, LineJoin::Round, 10, 9}, {}, "9 w 1 J 1 j"},
      {kZigzag, {LineCap::Square, {}, 0, LineJoin::Bevel, 10, 9}, {}, "9 w 2 J 2 j"},
      {kZigzag, {.dashes = {}, .miter_limit = 1.5, .line_width = 9}, {}, "9 w 1.5 M"},
      {"10 10 m 110 30 l 20 60 m 100 110 l",
       {.dashes = {12, 5, 3}, .dash_phase = 47, .line_width = 6},
       {},
       "6 w [12 5 3] 47 d"},
      {"10 10 m 110 100 l", {.line_cap = LineCap::Round, .dashes = {0, 14}, .line_width = 8}, {}, "8 w 1 J [0 14] 0 d"},
      {"5 5 m 40 10 l 10 40 l h 45 50 l",
       {LineCap::Round, {}, 0, LineJoin::Round, 10, 4},
       {2, 0.5, 0.25, 1.5, 3, 4},
       "2 0.5 0.25 1.5 3 4 cm 4 w 1 J 1 j"},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Stroke(c.path, c.stroke, c.matrix));
    ExpectAsMutoolDraws(canvas, c.state + " " + c.path + " S");
  }
}

TEST(Device, NestedClipsAgreeWithMutool) {
  Canvas canvas;
  std::string content;
  // Both lambdas take each step twice, on the canvas and in the PDF text, so the two stay alike.
  // W* is the even-odd clip.
  const auto clip = [&](const std::string& path) {
    canvas.Clip(path, kFillEvenOdd);
    content += path + " W* n ";
  };
  const auto fill = [&](const std::string& path, uint32_t color, const std::string& rgb) {
    EXPECT_TRUE(canvas.Fill(path, color));
    content += rgb + " rg " + path + " f ";
  };
  clip(kBlob);
  fill("0 0 m 120 0 l 0 40 l h", kOpaqueBlack, "0 0 0");
  // PushState and PopState mirror q and Q: the two clips set in between end with them, and the
  // clip after them meets kBlob alone.
  canvas.Driver().PushState();
  content += "q ";
  clip("30 25 80 60 re");
  clip("60 20 m 100 90 l 20 80 l h");
  fill("0 0 120 120 re", kRed, "1 0 0");
  canvas.Driver().PopState(false);
  content += "Q ";
  clip("0 70 m 120 50 l 60 120 l h");
  fill(kEverything, 0xFF0000FF, "0 0 1");
  ExpectAsMutoolDraws(canvas, content);
}

TEST(Clip, IsTheProductOfItsShapesWhateverWasRenderedBefore) {
  const CQX_StrokeState wide{.dashes = {}, .line_width = 30};
  const auto draw = [&](bool peek) {
    Canvas canvas;
    // White on white changes no pixel; it only puts a drawing call between two clips, so that peek
    // shows whether the moment of first use matters.
    const auto touch = [&](int y) { EXPECT_TRUE(!peek || canvas.Driver().SetPixel(60, y, kOpaqueWhite, {})); };
    canvas.Clip(kBlob);
    touch(40);
    canvas.Clip(kStar);
    touch(70);
    canvas.Driver().PushState();
    // PopState undoes this clip, so the shape has no part in the product below.
    canvas.Clip("0 0 m 50 0 l 0 90 l h");
    touch(40);
    canvas.Driver().PopState(true);
    canvas.Clip("20 31 90 60 re");
    touch(50);
    EXPECT_TRUE(canvas.Driver().ClipToStrokedPath(ParsePath(kZigzag), nullptr, wide, nullptr));
    canvas.Clip(kDiamond);
    EXPECT_TRUE(canvas.Fill(peek ? kEverything : "0 0 120 120 re"));
    return ToPicture(*canvas.bitmap);
  };
  Canvas shapes[5];
  ASSERT_TRUE(shapes[0].Fill(kBlob) && shapes[1].Fill(kStar) && shapes[2].Fill("20 31 90 60 re") &&
              shapes[3].Stroke(kZigzag, wide) && shapes[4].Fill(kDiamond));
  // Copied for its size only; the loop replaces each sample.
  Picture product = draw(false);
  for (size_t i = 0; i < product.samples.size(); ++i) {
    double coverage = 1;
    // Black darkens all three channels alike, so byte order does not matter to the shared index,
    // which also needs rows without padding. Two shapes of coverage 0.5 leave 0.25, a sample of
    // 191.
    for (const Canvas& shape : shapes)
      coverage *= 1 - shape.bitmap->GetBuffer()[i] / 255.0;
    product.samples[i] = static_cast<uint8_t>(std::lround(255 * (1 - coverage)));
  }
  EXPECT_EQ(CountDifferentPixels(draw(false), product, 4), 0u);
  EXPECT_TRUE(draw(true) == draw(false));
}

TEST(Clip, CachesPathsAlsoAfterARestoreAndWorksWithoutADriver) {
  Canvas canvas;
  CQX_PathCache& cache = canvas.Driver().GetPathCache();
  canvas.Clip(kBlob);
  canvas.Driver().PushState();
  canvas.Driver().PopState(false);
  for (const char* path : {kStar, kStar, "500 0 m 600 0 l 500 9 l h"})
    canvas.Clip(path);
  // kStar counts once and the triangle outside the canvas adds no entry, which leaves kBlob and
  // kStar.
  EXPECT_EQ(cache.GetSize(), 2u);
  EXPECT_TRUE(canvas.Driver().GetClipBox()->IsEmpty());
  // Each round clips to a triangle of another height and adds one entry. The round that starts
  // with kTrimSize entries makes the cache drop the old ones, so one is left at the end.
  for (size_t i = 2; i <= CQX_PathCache::kTrimSize; ++i) {
    EXPECT_EQ(cache.GetSize(), i);
    canvas.device.ResetClip();
    canvas.Clip("0 0 m 9 0 l 0 " + std::to_string(i) + " l h");
  }
  EXPECT_EQ(cache.GetSize(), 1u);

  CQX_ClipRegion region(4, 4);
  // A region by itself keeps the half-covered first column, 127 of 255, where the driver's clip
  // would snap a rectangle to whole pixels.
  ASSERT_TRUE(region.IntersectPath({kFillNonZero, ParsePath("0.5 0 9 2 re"), nullptr}));
  EXPECT_EQ(Bytes(region.GetMaskRow(0), region.GetMaskRow(0) + 2), (Bytes{127, 255}));
}

TEST(Clip, RectanglesSnapAndFarCornersKeepTheirSlopes) {
  // The plain rectangle grows outwards, 1.5 to 3.5 becoming 1 to 4. The one with an extra point on
  // a side rounds to the nearest, 1.75 to 2 and 3.25 to 3. The last lies off the canvas and leaves
  // an empty box.
  const std::pair<const char*, CQX_RectI> cases[] = {
      {"1.5 1.5 2 2 re", {1, 1, 4, 4}},
      {"1.75 1.25 m 2 1.25 l 3.75 1.25 l 3.75 3.25 l 1.75 3.25 l 1.75 1.25 l", {2, 1, 4, 3}},
      {"200 0 m 201 0 l 202 0 l 202 3 l 200 3 l 200 0 l", {}}};
  for (const auto& [path, box] : cases) {
    const Canvas canvas;
    canvas.Clip(path);
    EXPECT_EQ(canvas.Driver().GetClipBox(), box);
    EXPECT_FALSE(canvas.Driver().GetClipMask());
  }
  Canvas canvas;
  // The slanted side is y = x / 2, so it leaves the canvas at 60 and the ink is half of 120 * 60.
  // Clamping each far corner on its own would change that slope.
  canvas.Clip("0 0 m 1000000 0 l 1000000 500000 l h");
  ASSERT_TRUE(canvas.Fill(kEverything));
  EXPECT_NEAR(canvas.Ink(), 120 * 60 / 2, 5);
}

// Whether a shape, painted over other content, leaves the colour in its middle and nothing outside.
void ExpectPainted(QxPixelFormat format, bool with_palette, const char* shape, bool clipped, bool cmyk) {
  const auto bitmap = RandomBitmap(kSize, kSize, format, 1, with_palette);
  const auto before = bitmap->Clone();
  const bool plain_gray = BitsPerPixel(format) <= 8 && !bitmap->HasPalette();
  // Picks a colour that the format can hold exactly, so that the middle can be compared for
  // equality.
  const uint32_t own = bitmap->HasPalette() ? bitmap->GetPaletteArgb(1)
                       : cmyk               ? 0
                       : plain_gray         ? kOpaqueWhite
                                            : 0xFF3366CC;
  CQX_QxgeDevice device;
  ASSERT_TRUE(device.Attach(bitmap.get()));
  ASSERT_TRUE(!clipped || device.GetDeviceDriver()->ClipToFilledPath(ParsePath(kBlob), nullptr, kFillNonZero));
  const bool drawn = device.DrawPath(ParsePath(shape), nullptr, nullptr, own, 0, kFillNonZero, {{kOpaque, cmyk}});
  if (cmyk != bitmap->IsCmyk()) {
    // A colour of the other kind is drawn only onto eight bits, or as an unclipped rectangle onto
    // one bit. If it is refused, no byte may change.
    EXPECT_EQ(drawn, BitsPerPixel(format) == 8 || (BitsPerPixel(format) == 1 && !clipped && shape != kDiamond));
    EXPECT_EQ(BytesOf(*bitmap) == BytesOf(*before), !drawn);
    return;
  }
  ASSERT_TRUE(drawn);
  // Rectangles invert the gray on 8-bit CMYK.
  const bool inverted = plain_gray && cmyk && BitsPerPixel(format) == 8 && shape != kDiamond;
  // Columns 35 to 84 of row 60 lie inside the rectangle, the diamond and kBlob. Row 5 is above
  // both shapes, so it keeps its old pixels.
  for (int x = 35; x < 85; ++x) {
    ASSERT_EQ(ColorAt(*bitmap, x, 60), inverted ? 255 : own);
    ASSERT_EQ(AlphaAt(*bitmap, x, 60), kOpaque);
    ASSERT_EQ(ColorAt(*bitmap, x, 5), ColorAt(*before, x, 5));
  }
}

TEST(Device, PaintsEveryFormatOrSaysThatItCannot) {
  for (const QxPixelFormat format : kAllFormats) {
    // The bits of variant choose the diamond (1), a palette (2) and a clip (4), so 5 is a clipped
    // diamond without a palette.
    for (int variant = 0; variant < 8; ++variant) {
      SCOPED_TRACE(testing::Message() << std::hex << format << " variant " << variant);
      const char* shape = variant & 1 ? kDiamond : "27 30 66 60 re";
      ExpectPainted(format, variant & 2, shape, variant & 4, IsCmykFormat(format));
      if (IsCmykFormat(format) && !(variant & 2))
        ExpectPainted(format, false, shape, variant & 4, false);
    }
  }
}

TEST(Device, NeverMixesPaletteIndexes) {
  const auto bitmap = CQX_DIBitmap::Make(kSize, kSize, QxFormat8bppRgb);
  // Red has to land on this close match. Mixing indexes at an edge would give numbers between 0
  // and 200 that stand for unrelated colours.
  bitmap->SetPaletteEntry(200, 0xFFF01010);
  CQX_QxgeDevice device;
  ASSERT_TRUE(device.Attach(bitmap.get()));
  for (const char* shape : {kDiamond, "1 1 0 9 re"})
    ASSERT_TRUE(device.DrawPath(ParsePath(shape), nullptr, nullptr, kRed, 0, kFillNonZero));
  EXPECT_EQ(*bitmap->GetPixel(60, 60), 200);
  EXPECT_TRUE(std::ranges::all_of(BytesOf(*bitmap), [](uint8_t index) { return index == 0 || index == 200; }));
}

TEST(Device, SpansTruncateAndHonourTheirFlags) {
  struct Case {
    QxPixelFormat format;
    uint8_t background;
    uint32_t color, flags;
    bool red_first;
    Bytes expected;
  };
  // The path covers half the pixel, coverage 128. On Argb with all bytes 100, alpha becomes 100 +
  // 128 - 50 = 178 and the source's share 128 * 255 / 178 = 183, so red is (100 * 72 + 255 * 183)
  // / 255 = 211. kFillFullCover lifts the half pixel to full colour on RGB but not on the mask.
  const Case cases[] = {
      {QxFormatRgb, 255, kRed, 0, false, {127, 127, 255}},
      {QxFormatRgb, 255, kRed, 0, true, {255, 127, 127}},
      {QxFormatRgb, 255, kRed, kFillFullCover, false, {0, 0, 255}},
      {QxFormatRgb32, 7, kRed, kFillNoSmoothing, false, {0, 0, 255, 255}},
      {QxFormatArgb, 0, kRed, 0, false, {0, 0, 255, 128}},
      {QxFormatArgb, 100, kRed, 0, false, {28, 28, 211, 178}},
      {QxFormat8bppMask, 0, kRed, kFillFullCover, false, {128}},
  };
  for (const Case& c : cases) {
    Canvas canvas(c.format, 1, 1, {.rgb_byte_order = c.red_first});
    std::fill_n(canvas.bitmap->GetBuffer(), 4, c.background);
    // Without kFillNoRectShortcut the rectangle would be snapped and fill the whole pixel.
    ASSERT_TRUE(canvas.Fill("0 0 0.5 1 re", c.color, kFillNonZero | kFillNoRectShortcut | c.flags));
    EXPECT_EQ(BytesOf(*canvas.bitmap), c.expected) << c.format << " " << c.flags;
  }
  // The mask starts at 255, and uniting that with 128 would leave 255, so the result shows that
  // write_coverage replaces the old value.
  Canvas mask(QxFormat8bppMask, 1, 1);
  ASSERT_TRUE(mask.Fill("0 0 0.5 1 re", kRed, kFillNonZero | kFillNoRectShortcut, {{.write_coverage = true}}));
  EXPECT_EQ(BytesOf(*mask.bitmap), Bytes{128});

  // Long runs take another route than single pixels.
  for (const QxPixelFormat format : {QxFormat8bppGray, QxFormatRgb, QxFormatRgb32, QxFormatArgb, QxFormatRgba}) {
    const auto spans = RandomBitmap(50, 2, format, 2);
    const auto rect = spans->Clone();
    ASSERT_TRUE(CQX_AggDeviceDriver(*spans).DrawPath(ParsePath(kEverything), nullptr, nullptr, 0x99FF8010, 0, 1, {}));
    ASSERT_TRUE(rect->CompositeRect(rect->GetRect(), 0x99FF8010));
    EXPECT_EQ(BytesOf(*spans), BytesOf(*rect)) << format;
  }
}

TEST(Device, KeepsThinAndUprightShapesCrisp) {
  // Ink is pixels times strength. A width of 0.3 still fills one column, a width of zero draws its
  // 10 pixels at a quarter, and a line there and back gets 0.15 per pixel. The first case rounds
  // 10.25 and 20.75 to 10 and 21 across, 10.25 and 20.25 to 10 and 20 down, which makes 11 by 10.
  const std::pair<const char*, double> cases[] = {
      {"10.25 10.25 10.5 10 re", 11 * 10},
      {"5.2 5 0.3 10 re", 10},
      {"5 5 0 10 re", 10 / 4.0},
      {"5 5.5 m 25 5.5 l", 20},
      {"5 5 m 15 5 l 25 5 l", 20 / 4.0},
      {"5 5 m 105 5 l 5 5 l", 100 * 0.15},
      {"-1e30 -1e30 2e30 2e30 re", kSize * kSize},
  };
  for (const auto& [path, ink] : cases) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Fill(path));
    EXPECT_NEAR(canvas.Ink(), ink, 0.5) << path;
  }
  EXPECT_EQ(SnapToPixels({10.25, 20.75, 10.25, 20.25}).rect, CQX_RectI(10, 10, 21, 20));
}

TEST(Device, HandlesDegenerateStrokes) {
  struct Case {
    const char* path;
    CQX_StrokeState stroke;
    CQX_AffineMatrix matrix;
    double ink;
  };
  const char* line = "10 50 m 110 50 l";
  // A round cap on a line of no length is a disc, pi * 25 = 78.5, while the default cap draws
  // nothing. Phase -30 in a period of 160 is 130, so 30 of the gap come first and the other 70 are
  // drawn two wide, 140. The matrix with two zeros in front sends the whole line to one point.
  const Case cases[] = {
      {"50 50 m 50 50 l", {.line_cap = LineCap::Round, .dashes = {}, .line_width = 10}, {}, 78},
      {"50 50 m 50 50 l", {.dashes = {}, .line_width = 2}, {}, 0},
      {line, {.dashes = {}, .line_width = 0}, {}, 15},
      {line, {.dashes = {0, 0}, .line_width = 2}, {}, 0},
      {line, {.dashes = {3, 0.00001f}, .line_width = 2}, {}, 200},
      {line, {.dashes = {80, 80}, .dash_phase = -30, .line_width = 2}, {}, 140},
      {line, {.dashes = {5}, .dash_phase = 1e30f, .line_width = 2}, {}, 100},
      {line, {}, {0, 0, 1, 1, 0, 0}, 0},
      {"nan nan m 1e30 -1e30 inf 0 0 nan c",
       {.line_cap = LineCap::Round, .dashes = {}, .line_width = 1e30f},
       {},
       kSize * kSize},
  };
  for (const Case& c : cases) {
    Canvas canvas;
    ASSERT_TRUE(canvas.Stroke(c.path, c.stroke, c.matrix));
    EXPECT_NEAR(canvas.Ink(), c.ink, 3) << &c - cases;
  }
  // This would take tens of millions of dashes, so the stroke is refused.
  EXPECT_FALSE(Canvas().Stroke("0 0 m 70000 0 l", {.dashes = {0.001f}}));
}

TEST(Device, FillsEdgesWiderThanTheRasterizersOwnLimit) {
  Canvas canvas(QxFormat8bppGray, 20000, 4);
  ASSERT_TRUE(canvas.Fill("0 0 m 20000 4 l 0 4 l h", kOpaqueBlack, kFillEvenOdd));
  // The triangle is half of 20000 * 4, and the tolerance is half a percent of it.
  EXPECT_NEAR(canvas.Ink(), 40000, 200);
}

TEST(Device, ATranslucentStrokeCanKnockOutItsFill) {
  const CQX_StrokeState stroke{.dashes = {}, .line_width = 10};
  for (const QxPixelFormat format : {QxFormatRgb, QxFormatArgb}) {
    for (const bool knocks_out : {false, true}) {
      Canvas canvas(format);
      const uint32_t mode = kFillNonZero | (knocks_out ? kFillWithStroke : 0);
      ASSERT_TRUE(canvas.device.DrawPath(ParsePath("20 20 200 60 re"), nullptr, &stroke, kRed, 0x800000FF, mode));
      // Column 50 is fill alone, 22 lies under the stroke, which reaches from 15 to 25, and 14 is
      // outside. Knocked out, the half-transparent blue mixes with white to 7F7FFF; otherwise it
      // mixes with the red fill to 7F0080.
      EXPECT_EQ(ColorAt(*canvas.bitmap, 50, 50), kRed);
      EXPECT_EQ(ColorAt(*canvas.bitmap, 22, 50), knocks_out ? 0xFF7F7FFF : 0xFF7F0080);
      EXPECT_EQ(ColorAt(*canvas.bitmap, 14, 50), kOpaqueWhite);
    }
  }
  const Canvas red_first(QxFormatArgb, 2, 1);
  const auto backdrop = CQX_DIBitmap::Make(2, 1, QxFormatArgb);
  CQX_AggDeviceDriver driver(*red_first.bitmap, {0, true, backdrop.get(), true});
  // The last line out to x = 2 encloses nothing, so the clip is still the first pixel. That pixel
  // is composed over the empty backdrop instead of the white already there, which is why its alpha
  // ends at 128.
  ASSERT_TRUE(driver.ClipToFilledPath(ParsePath("0 0 m 1 0 l 1 1 l 0 1 l 0 0 l 2 0 l"), nullptr, kFillNonZero));
  ASSERT_TRUE(driver.DrawPath(ParsePath(kEverything), nullptr, nullptr, 0x80FF0000, 0, kFillNonZero, {}));
  EXPECT_EQ(BytesOf(*red_first.bitmap), (Bytes{255, 0, 0, 128, 255, 255, 255, 255}));
}

TEST(Device, BlendsRectanglesThroughAReadBack) {
  for (const bool red_first : {false, true}) {
    Canvas canvas(QxFormatRgb, 2, 1, {.rgb_byte_order = red_first});
    ASSERT_TRUE(canvas.device.FillRect({0, 0, 2, 1}, 0xFFFF8000));
    // A blend mode is refused for a path but accepted for a rectangle. At pixel 1 Multiply turns
    // FF8000 and 80FFFF into 808000.
    EXPECT_FALSE(canvas.Fill(kEverything, kRed, kFillNonZero, {.blend = QxBlendMode::Multiply}));
    ASSERT_TRUE(canvas.device.FillRect({1, -5, 9, 9}, 0xFF80FFFF, {.blend = QxBlendMode::Multiply}));
    ASSERT_TRUE(canvas.Driver().SetPixel(0, 0, 0xFF010203, {}));
    EXPECT_EQ(BytesOf(*canvas.bitmap), (red_first ? Bytes{1, 2, 3, 128, 128, 0} : Bytes{3, 2, 1, 0, 128, 128}));
  }
}

TEST(Driver, ShortOfMemoryFailsAndNeverPaintsOutsideTheClip) {
  const CQX_Path blob = ParsePath(kBlob), zigzag = ParsePath(kZigzag), everything = ParsePath(kEverything);
  const CQX_StrokeState wide{.dashes = {}, .line_width = 30};
  const auto image = RandomBitmap(9, 9, QxFormatCmyka, 3);
  const auto draw = [&](CQX_DIBitmap& bitmap) {
    CQX_AggDeviceDriver driver(bitmap);
    std::unique_ptr<TransformedBitmapJob> job;
    // The chain stops at the first step that fails, so nothing is painted after a clip that could
    // not be set.
    return driver.ClipToFilledPath(blob, nullptr, kFillNonZero) &&
           driver.ClipToStrokedPath(zigzag, nullptr, wide, nullptr) &&
           driver.ClipToFilledPath(everything, nullptr, kFillNonZero) &&
           driver.DrawPath(everything, nullptr, nullptr, 0x80FF0000, 0, kFillNonZero, {}) &&
           driver.FillRect(nullptr, 0x8000FF00, {}) &&
           driver.BeginTransformedBitmap(*image, 99, 0, {90, 30, -30, 90, 30, 0}, 0, job, {}) &&
           driver.ContinueTransformedBitmap(job.get(), nullptr) == ProgressStatus::Done;
  };
  const Canvas expected;
  ASSERT_TRUE(draw(*expected.bitmap));
  int failures = 0;
  for (unsigned seed = 0; seed < 100; ++seed) {
    const Canvas canvas;
    // The paths, the image and the canvas exist by now, so draw is the first to meet the failing
    // heap.
    const FailingHeap heap(60, seed);
    const bool drawn = draw(*canvas.bitmap);
    failures += !drawn;
    const Bytes ours = BytesOf(*canvas.bitmap);
    ASSERT_TRUE(std::ranges::equal(ours, BytesOf(*expected.bitmap), [&](uint8_t got, uint8_t whole) {
      // After a success each byte must match. After a failure a byte may differ only where the
      // complete picture is not 255, so pixels outside the clip must still be white.
      return got == whole || (!drawn && whole != 255);
    })) << seed;
  }
  // With few failures the loop would prove little about them.
  EXPECT_GT(failures, 30);
}

TEST(Driver, ReadsBackOverItsBackdropAndReportsItsKind) {
  const auto backdrop = RowBitmap(QxFormatArgb, {0, 0, 0, 255, 0, 0, 200, 255});
  const auto layer = RowBitmap(QxFormatArgb, {9, 9, 9, 255, 255, 0, 0, 51});
  CQX_AggDeviceDriver driver(*layer, {.backdrop = backdrop.get()});
  const auto target = RowBitmap(QxFormatRgb, {1, 1, 1, 1, 1, 1});
  // Device pixel 1 lands in target pixel 0. Its blue has alpha 51, a fifth, so blue is 51 and the
  // backdrop's red falls from 200 to 160. Target pixel 1 lies off the device and keeps its bytes.
  ASSERT_TRUE(driver.ReadBitmap(*target, 1, 0, nullptr, false));
  EXPECT_EQ(BytesOf(*target), (Bytes{51, 0, 160, 1, 1, 1}));
  // With -1, device pixel 0 lands in target pixel 1. At 5 nothing overlaps and the call fails.
  ASSERT_TRUE(driver.ReadBitmap(*target, -1, 0, nullptr, false));
  EXPECT_EQ(BytesOf(*target), (Bytes{51, 0, 160, 9, 9, 9}));
  EXPECT_FALSE(driver.ReadBitmap(*target, 5, 0, nullptr, false));

  const std::pair<QxPixelFormat, uint32_t> caps[] = {
      {QxFormatArgb, 0x1001F1}, {QxFormat1bppMask, 0x1005B1}, {QxFormat8bppMask, 0x1009B1}, {QxFormatCmyk, 0x1003B1}};
  // Compared for equality, so a capability bit gained or lost is noticed.
  for (const auto& [format, bits] : caps)
    EXPECT_EQ(Canvas(format).device.GetRenderCaps(), bits);
}

}  // namespace
}  // namespace test
