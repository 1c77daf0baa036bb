/*
 * Checks that the vectorised row code paints exactly the bytes of the plain code, and that it is
 * chosen when it should be. PaintsAlike runs one painting twice, first on the real processor and
 * then under a SimulatedCpu; OntoFormat repeats this for the destination formats with varied
 * sources, blend modes, widths, clips and byte orders. Equality alone would also hold if the
 * vector code stepped aside, so further tests count the classes chosen and see that they take
 * their rows. The rest calls the factory and single kernels directly, with unsuitable input,
 * failing memory and simulated feature bits. The processor running the comparisons has to support
 * the vector rows.
 */
#include <gtest/gtest.h>

#include <cpuid.h>

#include <random>
#include <set>

#include "graphics/composite/bitmap_composer.h"
#include "graphics/composite/blend.h"
#include "graphics/raster/clip_region.h"
#include "graphics/simd/cpu_level.h"
#include "graphics/simd/row_entries.h"
#include "tests/graphics/simulated_cpu.h"
#include "tests/graphics/test_bitmaps.h"
#include "tests/support/failing_heap.h"

namespace test {
namespace {

using Bytes = std::vector<uint8_t>;
using enum QxBlendMode;

constexpr QxBlendMode kModes[] = {Normal,     Multiply,   Screen,    Overlay,   Darken,     Lighten,
                                  ColorDodge, ColorBurn,  HardLight, SoftLight, Difference, Exclusion,
                                  Hue,        Saturation, Color,     Luminosity};
// The first is a multiple of 16, the second leaves one pixel over, so the handling of row ends is
// compared too.
constexpr int kWidths[] = {640, 641};
// Bitmaps reach beyond the area on both sides.
constexpr int kBitmapWidth = 648;
constexpr int kRows = 2;

// Random, with runs of 0 and of 255 that fill whole blocks. Seeds that differ by 1 put them in different places.
std::unique_ptr<CQX_DIBitmap> Sample(QxPixelFormat format, unsigned seed, bool with_palette = false) {
  auto bitmap = RandomBitmap(kBitmapWidth, kRows, format, seed, with_palette);
  for (CQX_DIBitmap* plane : {bitmap.get(), bitmap->GetAlphaMask()}) {
    // A run is 40, 80 or 120 pixels by seed % 3. With seed 1 the destination has zeros up to 80
    // and 255s up to 160; sources with seed 2 have them up to 120 and 240, so the runs overlap in
    // different combinations. Both runs lie in the first row, and the second stays random.
    const size_t run = plane ? RowBytes(plane->GetFormat(), 40 + seed % 3 * 40) : 0;
    if (plane) {
      std::fill_n(plane->GetBuffer(), run, 0);
      std::fill_n(plane->GetBuffer() + run, run, 255);
    }
  }
  return bitmap;
}

// Paints two copies of `dest`, one of them on a processor without SSE4.2.
template <class Paint>
bool PaintsAlike(const CQX_DIBitmap& dest, Paint paint) {
  const auto result = [&] {
    const auto copy = dest.Clone();
    const bool painted = paint(*copy);
    // The answer of the painting goes in front of the pixels, so two runs that differ only in
    // success or failure are unequal as well. Whole rows follow, which also reveals writes beyond
    // the painted area.
    Bytes bytes{painted};
    for (CQX_DIBitmap* plane : {copy.get(), copy->GetAlphaMask()}) {
      if (plane)
        bytes.insert(bytes.end(), plane->GetBuffer(), plane->GetBuffer() + plane->GetPitch() * plane->GetHeight());
    }
    return bytes;
  };
  // Without vector rows on the first copy the comparison would prove nothing.
  EXPECT_TRUE(CQX_RowCompositor::UseVectorRows());
  const Bytes vector = result();
  // Stays in force to the end of the function and so covers the second run; the first has to be
  // finished before this line.
  const SimulatedCpu old_cpu;
  return vector == result();
}

class OntoFormat : public testing::TestWithParam<QxPixelFormat> {
 protected:
  void SetUp() override { ASSERT_TRUE(clip_.IntersectMask(0, 0, *Sample(QxFormat8bppMask, 3))); }

  // Calls `paint(dest, width, options)` for each width, clip and byte order.
  template <class Paint>
  void ExpectAlike(QxPixelFormat source, CompositeOptions options, Paint paint) {
    for (const int width : kWidths) {
      // Bit 0 of the variant sets the clip, bit 1 the RGB byte order. The order of colour bytes
      // matters only above 8 bits a pixel, so smaller formats stop after two variants.
      for (int variant = 0; variant < (BitsPerPixel(GetParam()) > 8 ? 4 : 2); ++variant) {
        options.clip = variant & 1 ? &clip_ : nullptr;
        options.rgb_byte_order = variant & 2;
        ASSERT_TRUE(PaintsAlike(*dest_, [&](CQX_DIBitmap& dest) { return paint(dest, width, options); }))
            << "mode " << static_cast<int>(options.blend) << ", width " << width << ", variant " << variant
            << ", source " << std::hex << source;
      }
    }
  }

  void ExpectBlitsAlike(const CQX_DIBitmap& source, const CompositeOptions& common, uint32_t color) {
    ExpectAlike(source.GetFormat(), common, [&](CQX_DIBitmap& dest, int width, const CompositeOptions& options) {
      // Width 641 also reads the source from column 5, so source and destination are shifted
      // against each other differently for the two widths. The furthest column reached is 5 + 641
      // = 646, within the 648 of the bitmaps.
      const BlitArea area{3, 0, width, kRows, width % 2 * 5, 0};
      return source.IsMask() ? dest.CompositeMask(area, source, color, options)
                             : dest.CompositeBitmap(area, source, options);
    });
  }

  const std::unique_ptr<CQX_DIBitmap> dest_ = Sample(GetParam(), 1);
  CQX_ClipRegion clip_{kBitmapWidth, kRows};
};

TEST_P(OntoFormat, BitmapsAndMasksEqualThePlainRows) {
  for (const QxPixelFormat format : kAllFormats) {
    const auto source = Sample(format, 2, true);
    for (const QxBlendMode mode : kModes)
      ExpectBlitsAlike(*source, {.blend = mode}, 0x9A20C8F0);
    // The colour above has alpha 0x9A; masks are painted once more with an opaque one. The colour
    // is passed on for masks only.
    if (source->IsMask())
      ExpectBlitsAlike(*source, {}, 0xFFF01080);
  }
}

TEST_P(OntoFormat, TransformedColorsEqualThePlainRows) {
  const ScopedEngine engine;
  for (const QxPixelFormat format : kAllFormats) {
    const auto source = Sample(format, 5);
    for (const QxBlendMode mode : {Normal, Multiply, Luminosity})
      ExpectBlitsAlike(*source, {.blend = mode, .transform = engine.SwapRedAndBlue()}, 0xFF20C8F0);
  }
}

// The second row comes without its alpha row.
TEST_P(OntoFormat, ComposedRowsEqualThePlainRows) {
  for (const QxPixelFormat format : kAllFormats) {
    const auto source = Sample(format, 8, true);
    for (const auto& test : {std::pair{Normal, 255}, {Normal, 100}, {Overlay, 255}, {Hue, 200}}) {
      ExpectAlike(format, {.blend = test.first}, [&](CQX_DIBitmap& dest, int width, const CompositeOptions& options) {
        CQX_BitmapComposer composer;
        // Compose fixes the target before SetInfo describes the source, and rows may follow only
        // then. The chain stops at the first refusal, which reaches the comparison through the
        // returned value.
        composer.Compose(dest, {{2, 0, 2 + width, kRows}}, test.second, 0xE0336699, options);
        return composer.SetInfo(width, kRows, format, source->GetPalette()) &&
               composer.ComposeScanline(0, source->GetScanline(0), source->GetAlpha(0, 0)) &&
               composer.ComposeScanline(1, source->GetScanline(1), nullptr);
      });
    }
  }
}

TEST_P(OntoFormat, RectanglesEqualThePlainRows) {
  for (const int width : kWidths) {
    for (const QxBlendMode mode : kModes) {
      for (const uint32_t alpha : {1, 128, 254, 255}) {
        EXPECT_TRUE(PaintsAlike(
            *dest_,
            [&](CQX_DIBitmap& dest) {
              return dest.CompositeRect({1, 0, 1 + width, kRows}, WithAlpha(0x10E070, alpha), {.blend = mode});
            }))
            << width << ' ' << static_cast<int>(mode) << ' ' << alpha;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Simd, OntoFormat, testing::ValuesIn(kAllFormats));

// Whether the request's class takes a row whose buffers end with its last pixel.
bool TakesRow(const RowRequest& request, ColorTransform transform, int width) {
  const QxPixelFormat from = request.source_format;
  const QxPixelFormat to = request.dest_format;
  Bytes source(RowBytes(from, width), 77), dest(RowBytes(to, width)), dest_alpha(width);
  const Bytes coverage(width, 99);
  const PreparedPalette palette{};
  RowArgs row{
      width, {dest.data(), BytesPerPixel(to)}, {nullptr, 1}, {source.data(), BytesPerPixel(from)}, {nullptr, 1}};
  // ARGB keeps its alpha in the fourth byte of a pixel, hence the step of 4; other alpha formats
  // have a separate plane with a step of 1.
  if (IsAlphaFormat(to))
    row.dest_alpha = to == QxFormatArgb ? Strided<uint8_t>{&dest[3], 4} : Strided<uint8_t>{dest_alpha.data(), 1};
  if (IsAlphaFormat(from))
    row.source_alpha = {from == QxFormatArgb ? &source[3] : coverage.data(), from == QxFormatArgb ? 4 : 1};
  row.clip = request.clipped ? coverage.data() : nullptr;
  row.palette = palette.data();
  return VectorRow(request, width, transform).Composite(row);
}

// The comparisons above would also pass if a class left its rows to the plain code.
TEST(Simd, EveryClassIsChosenAndTakesItsRows) {
  const ScopedEngine engine;
  std::vector<QxPixelFormat> sources(std::begin(kAllFormats), std::end(kAllFormats));
  sources.push_back(kSolidColorSource);
  std::set<SimdClass> chosen;
  for (const QxPixelFormat source : sources) {
    for (const QxPixelFormat dest : kAllFormats) {
      // Takes three blend modes times eight settings: variant / 8 picks the mode, and the low
      // three bits set clip, byte order and colour transform. Variant 13 is Screen, clipped, with
      // a transform.
      for (int variant = 0; variant < 3 * 8; ++variant) {
        const RowRequest request{dest, source, std::array{Normal, Screen, Color}[variant / 8], bool(variant & 1),
                                 bool(variant & 2)};
        const ColorTransform transform = variant & 4 ? engine.SwapRedAndBlue() : nullptr;
        const SimdClass index = ChooseSimdClass(request, transform != nullptr);
        if (index == SimdClass::None)
          continue;
        chosen.insert(index);
        // 32 pixels fill whole blocks of 16, and 17 leaves a single pixel over.
        ASSERT_TRUE(TakesRow(request, transform, 32) && TakesRow(request, transform, 17)) << static_cast<int>(index);
      }
    }
  }
  // Counts distinct classes, so one that no request reaches any longer shows up here. The number
  // has to change along with the set of classes that ChooseSimdClass can return.
  EXPECT_EQ(chosen.size(), 61u);
}

// Blends two opaque rows of RGB pixels.
Bytes Blended(QxBlendMode mode, const Bytes& source, Bytes backdrop) {
  const int width = static_cast<int>(source.size() / 3);
  const auto context = QxHalCreateSIMDContext(SimdClass::Rgb2RgbBlendNoClip, mode, width, 3, 3, nullptr);
  EXPECT_TRUE(simd::QxHalSIMDRow_Rgb2RgbNoClip(context.get(), source.data(), backdrop.data(), width));
  return backdrop;
}

TEST(Simd, KernelsEqualThePlainBlendFunctions) {
  // First every pair of components, then random colours, then every pair of colours made of components at the ends,
  // around the middle and alike, where the non-separable modes divide by small ranges or clip.
  Bytes source(3 * 65536), backdrop(source.size());
  std::minstd_rand random(1);
  for (size_t i = 0; i < source.size(); ++i) {
    // For the first 65536 bytes the low byte of i is the source and the high byte the backdrop,
    // which pairs up all values: i = 300 gives 44 over 1.
    source[i] = static_cast<uint8_t>(i < 65536 ? i : random() >> 8);
    backdrop[i] = static_cast<uint8_t>((i < 65536 ? i : random()) >> 8);
  }
  constexpr uint8_t kEdges[] = {0, 1, 127, 128, 129, 200, 254, 255};
  Bytes edge_colors;
  for (const uint8_t blue : kEdges) {
    for (const uint8_t green : kEdges) {
      for (const uint8_t red : kEdges)
        edge_colors.insert(edge_colors.end(), {blue, green, red});
    }
  }
  for (size_t s = 0; s < edge_colors.size(); s += 3) {
    for (size_t b = 0; b < edge_colors.size(); b += 3) {
      source.insert(source.end(), edge_colors.data() + s, edge_colors.data() + s + 3);
      backdrop.insert(backdrop.end(), edge_colors.data() + b, edge_colors.data() + b + 3);
    }
  }
  for (const QxBlendMode mode : kModes) {
    Bytes expected(source.size());
    // Separable modes work on single components, the others on whole pixels of three bytes. The
    // two plain functions take their operands in opposite order: backdrop first in the one, source
    // first in the other.
    for (size_t i = 0; i < source.size(); i += IsSeparable(mode) ? 1 : 3) {
      if (IsSeparable(mode))
        expected[i] = static_cast<uint8_t>(QxBlendSeparable(mode, backdrop[i], source[i]));
      else
        std::memcpy(&expected[i], QxBlendNonSeparable(mode, &source[i], &backdrop[i]).data(), 3);
    }
    EXPECT_TRUE(Blended(mode, source, backdrop) == expected) << static_cast<int>(mode);
  }
}

TEST(Simd, FactoryRefusesWhatNoKernelServes) {
  const auto makes = [](int index, int blend, int width = 640, int bytes = 4) {
    return QxHalCreateSIMDContext(SimdClass(index), QxBlendMode(blend), width, bytes, bytes, nullptr) != nullptr;
  };
  // Runs one step past both ends of the valid indexes. Classes 0 and 8 are refused inside the
  // range as well. Blend value 24 suits the remaining ones, while the four values below suit none.
  for (int index = -1; index <= kSimdFactoryCount; ++index) {
    EXPECT_EQ(makes(index, 24), index > 0 && index != 8 && index < kSimdFactoryCount) << index;
    for (const int blend : {-2, 12, 20, 25})
      EXPECT_FALSE(makes(index, blend)) << index << ' ' << blend;
  }
  EXPECT_TRUE(makes(48, -1));
  EXPECT_FALSE(makes(1, -1) || makes(1, 0, 0) || makes(1, 0, 640, 5));
}

TEST(Simd, RowsThatDoNotSuitTheClassAreLeftUntouched) {
  const Bytes source(3 * 16, 200), alpha(16, 255);
  Bytes dest(3 * 16, 7);
  const auto context = QxHalCreateSIMDContext(SimdClass::Argb2RgbNoBlend, Normal, 16, 3, 3, nullptr);
  // Goes through the reasons for refusal one at a time: no context, a row function of another
  // class, no alpha row and, further down, a context already reset. Reset may be called twice. The
  // destination must still hold its 7s at the end.
  EXPECT_FALSE(simd::QxHalSIMDRow_Argb2Rgb(nullptr, source.data(), dest.data(), nullptr, alpha.data()));
  EXPECT_FALSE(simd::QxHalSIMDRow_Rgb2Mask(context.get(), dest.data(), nullptr, nullptr));
  EXPECT_FALSE(simd::QxHalSIMDRow_Argb2Rgb(context.get(), source.data(), dest.data(), nullptr, nullptr));
  EXPECT_TRUE(context->Reset() && context->Reset());
  EXPECT_FALSE(simd::QxHalSIMDRow_Argb2Rgb(context.get(), source.data(), dest.data(), nullptr, alpha.data()));
  EXPECT_EQ(dest, Bytes(3 * 16, 7));
}

TEST(Simd, ClippedAndUnclippedRowsAlternate) {
  for (const int width : {16, 19}) {
    const auto context =
        QxHalCreateSIMDContext(SimdClass::ByteRgb2RgbNoBlendRgbByteOrder, kNoBlendMode, width, 1, 3, nullptr);
    const Bytes indexes(width, 100), clip(width, 51);
    // One context serves rows with and without a clip in turn, so nothing of a clipped row may
    // linger in it. Coverage 51 is a fifth of 255, which leaves 20 of 100 on the black
    // destination.
    for (const bool clipped : {true, false, true}) {
      Bytes dest(3 * width);
      ASSERT_TRUE(simd::QxHalSIMDRow_8bppPalRgbByteOrder(context.get(), indexes.data(), dest.data(),
                                                         clipped ? clip.data() : nullptr, nullptr));
      EXPECT_EQ(dest, Bytes(3 * width, clipped ? 20 : 100));
    }
  }
}

TEST(Simd, ThePlainRowsTakeOverWhenMemoryFails) {
  const auto source = Sample(QxFormatArgb, 2);
  const auto paint = [&](CQX_DIBitmap& dest) { return dest.CompositeBitmap({0, 0, 641, kRows}, *source, {}); };
  const auto expected = Sample(QxFormatArgb, 1);
  ASSERT_TRUE(paint(*expected));
  const auto dest = Sample(QxFormatArgb, 1);
  {
    // Lives only for this block: the expected picture is painted before it, and the comparison,
    // which needs memory itself, comes after it. The painting must still succeed, with the same
    // bytes.
    const FailingHeap heap(1);
    EXPECT_TRUE(paint(*dest));
  }
  EXPECT_EQ(BytesOf(*dest), BytesOf(*expected));
}

TEST(Simd, TheHighestFeatureDecidesTheLevel) {
  const CpuFeatures by_level[] = {{0, 0},      {0, 1 << 23}, {0, 1 << 25}, {0, 1 << 26}, {1 << 0, 0},
                                  {1 << 9, 0}, {1 << 19, 0}, {1 << 20, 0}, {1 << 25, 0}, {1 << 28, 0}};
  CpuFeatures all;
  for (int level = 0; level < 10; ++level) {
    // The bits add up, so the simulated processor at a level also has the features of the levels
    // below it. Vector rows start at level 7, where bit 20 of ecx, SSE4.2, joins in.
    all = {all.ecx | by_level[level].ecx, all.edx | by_level[level].edx};
    const SimulatedCpu cpu(all);
    EXPECT_EQ(QxHalGetCpuLevel(), CpuLevel(level));
    EXPECT_EQ(QxHalHasCpuLevel(64), level >= 7);
    EXPECT_EQ(CQX_RowCompositor::UseVectorRows(), level >= 7);
  }
}

// The kernels also use the instructions of the levels below SSE4.2.
TEST(Simd, AFeatureWithoutThoseBelowItIsNotEnough) {
  constexpr uint32_t kBelowSse42 = bit_SSE3 | bit_SSSE3 | bit_SSE4_1;
  constexpr uint32_t kOld = bit_MMX | bit_SSE | bit_SSE2;
  // The level follows the highest bit alone, so a high level does not prove that the kernels can
  // run. The third processor has SSE4.2 but lacks SSSE3, and the fourth lacks nothing but MMX;
  // both are refused. Code that picks kernels has to ask QxHalHasCpuLevel, not compare levels.
  const struct {
    CpuFeatures features;
    CpuLevel level;
  } tests[] = {
      {{bit_AVX, 0}, CpuLevel::Avx},
      {{bit_AES | bit_SSE4_2, kOld}, CpuLevel::Aes},
      {{bit_SSE4_2 | bit_SSE4_1 | bit_SSE3, kOld}, CpuLevel::Sse42},
      {{kBelowSse42 | bit_SSE4_2 | bit_AVX, bit_SSE | bit_SSE2}, CpuLevel::Avx},
  };
  for (const auto& test : tests) {
    const SimulatedCpu cpu(test.features);
    EXPECT_EQ(QxHalGetCpuLevel(), test.level);
    EXPECT_FALSE(QxHalHasCpuLevel(64) || CQX_RowCompositor::UseVectorRows()) << static_cast<int>(test.level);
    // The lower request needs just MMX, SSE and SSE2 together, which the second and third
    // processors have.
    EXPECT_EQ(QxHalHasCpuLevel(2), (test.features.edx & kOld) == kOld);
  }
}

}  // namespace
}  // namespace test
