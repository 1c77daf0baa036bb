// Draws paths and images under any matrix and clip into any format, and feeds the same paths to the polygon clipper.

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>

#include "core/platform/pause.h"
#include "graphics/path/polygon_clipper.h"
#include "graphics/raster/qxge_device.h"

namespace {

constexpr int kMostSteps = 8;
constexpr int kMostPoints = 12;
constexpr int kLargestSide = 48;

// Turns the input's bytes into arguments for the drawing calls. Once the bytes run out,
// FuzzedDataProvider returns the lowest value of the range asked for: Upto gives 0, ConsumeBool
// gives false and Integer gives -128. So anything begun can still be finished.
class Input : public FuzzedDataProvider {
 public:
  using FuzzedDataProvider::FuzzedDataProvider;

  int Upto(int most) { return ConsumeIntegralInRange(0, most); }
  uint32_t Word() { return ConsumeIntegral<uint32_t>(); }
  // Mostly near the bitmap, sometimes anything at all.
  int Integer() { return Upto(15) < 15 ? ConsumeIntegral<int8_t>() : ConsumeIntegral<int32_t>(); }
  // The usual case is a multiple of a half from -64 to 63.5. The other takes any bit pattern, so
  // NaN and infinities occur too.
  float Number() { return Upto(15) < 15 ? ConsumeIntegral<int8_t>() / 2.0f : std::bit_cast<float>(Word()); }
  // Elements in braces are evaluated from left to right, so the same bytes give the same rectangle
  // with any compiler.
  CQX_RectI Rect() { return {Integer(), Integer(), Integer(), Integer()}; }
  BlitArea Area() { return {Integer(), Integer(), Integer(), Integer(), Integer(), Integer()}; }

  CQX_AffineMatrix Matrix() {
    return ConsumeBool() ? CQX_AffineMatrix{Number(), Number(), Number(), Number(), Number(), Number()}
                         : CQX_AffineMatrix();
  }

  CQX_Path Path() {
    CQX_Path path;
    for (int count = Upto(kMostPoints); count > 0; --count) {
      // The flags are any three bits, so a path need not begin with a move or have complete
      // curves.
      const CQX_PathPoint point[] = {{Number(), Number(), static_cast<uint32_t>(Upto(7))}};
      static_cast<void>(path.AppendPoints(point));
    }
    return path;
  }

  CQX_StrokeState Stroke() {
    CQX_StrokeState stroke{LineCap(Upto(3)), {}, Number(), LineJoin(Upto(3)), Number(), Number()};
    for (int count = Upto(3); count > 0; --count)
      stroke.dashes.push_back(Number());
    return stroke;
  }

  QxPixelFormat Format() {
    const QxPixelFormat format = MakePixelFormat(PickValueInArray({1, 8, 16, 24, 32}), Upto(16) << 8);
    // Depth and flags are drawn separately, and many pairs name no format. Those fall back to
    // ARGB, so the caller always gets a format that is valid.
    return IsValidFormat(format) ? format : QxFormatArgb;
  }

  std::unique_ptr<CQX_DIBitmap> Bitmap() {
    // Sides run from 1 to 49, as a side of zero would give no bitmap.
    const int width = 1 + Upto(kLargestSide);
    const int height = 1 + Upto(kLargestSide);
    auto bitmap = CQX_DIBitmap::Make(width, height, Format());
    uint32_t noise = Word();
    // The alpha mask may be null, which the loop's condition checks. The noise runs on from the
    // first plane into the mask.
    for (CQX_DIBitmap* plane : {bitmap.get(), bitmap->GetAlphaMask()}) {
      // Padding at the row ends is filled as well. Each byte is the top one of a running product,
      // as the low bits of such a product soon repeat. A first word of 0 stays 0 and leaves the
      // planes blank.
      for (size_t i = 0; plane && i < size_t{plane->GetPitch()} * height; ++i)
        plane->GetBuffer()[i] = static_cast<uint8_t>((noise *= 69069) >> 24);
    }
    if (ConsumeBool())
      bitmap->SetPaletteEntry(1, noise);
    return bitmap;
  }

  // The blend mode is 0 for one value of the bool, and otherwise runs from -1 to 25.
  PaintOptions Options() {
    return {{ConsumeIntegral<uint8_t>(), ConsumeBool(), ConsumeIntegral<uint8_t>(), ConsumeBool()},
            nullptr,
            QxBlendMode(ConsumeBool() ? Upto(26) - 1 : 0)};
  }
};

bool DrawPath(Input& in, CQX_QxgeDevice& device) {
  const CQX_Path path = in.Path();
  const CQX_AffineMatrix matrix = in.Matrix();
  const CQX_StrokeState stroke = in.Stroke();
  // The results are dropped: these calls only run the bounds and rectangle code on the path about
  // to be drawn.
  path.GetBoundingBoxWithStroke(stroke.line_width, stroke.miter_limit);
  path.IsRectWithMatrix(&matrix, true);
  return device.DrawPath(path, &matrix, &stroke, in.Word(), in.ConsumeBool() ? in.Word() : 0, in.Upto(0x7FF),
                         in.Options());
}

// Pushes and pops are drawn independently, so a pop may find nothing saved, and a saved state or a
// clip may last into later steps.
bool Clip(Input& in, IQX_RenderDeviceDriver& driver) {
  const CQX_AffineMatrix matrix = in.Matrix();
  if (in.ConsumeBool())
    driver.PushState();
  if (in.Upto(3) == 3)
    driver.PopState(in.ConsumeBool());
  return in.ConsumeBool() ? driver.ClipToStrokedPath(in.Path(), nullptr, in.Stroke(), &matrix)
                          : driver.ClipToFilledPath(in.Path(), &matrix, in.Upto(0x3FF));
}

bool DrawTransformed(Input& in, IQX_RenderDeviceDriver& driver) {
  // Declared before the job, so that it is destroyed after it.
  const auto image = in.Bitmap();
  std::unique_ptr<TransformedBitmapJob> job;
  if (!driver.BeginTransformedBitmap(*image, in.Upto(255), in.Word(), in.Matrix(), in.Word(), job, in.Options()))
    return false;
  CQX_Pause always;
  IQX_Pause* pause = in.ConsumeBool() ? &always : nullptr;
  // A job may stop at a pause, so it is resumed until its status is anything but ToBeContinued.
  while (driver.ContinueTransformedBitmap(job.get(), pause) == ProgressStatus::ToBeContinued) {
  }
  return true;
}

bool Convert(Input& in) {
  const auto bitmap = in.Bitmap();
  const CQX_RectI clip = in.Rect();
  bitmap->CloneConvert(in.Format(), &clip);
  bitmap->CloneTransposed(in.ConsumeBool(), in.ConsumeBool(), &clip);
  // Each operation works on the result of the one before and is skipped if that one failed. In
  // LoadChannel the bitmap is its own source, with channels numbered 1 to 8.
  return bitmap->ConvertFormat(in.Format()) && bitmap->MultiplyAlpha(in.Integer()) &&
         bitmap->LoadChannel(QxChannel(1 + in.Upto(7)), *bitmap, QxChannel(1 + in.Upto(7)));
}

bool Combine(Input& in) {
  CQX_GraphicsClipperImp clipper;
  VUZE_PathRef first, second, result;
  first.Emplace(in.Path());
  second.Emplace(in.Path());
  // The order matters: the difference is formed first, takes its point info from the first path,
  // and then both have their curves restored.
  clipper.SubtractPaths(first, second, result, in.Upto(2), in.Upto(2));
  clipper.CopyPointInfo(*result, *first);
  clipper.RestoreCurves(first);
  clipper.RestoreCurves(result);
  // The result is operand and target at once, so the clipper has to finish reading it before
  // replacing it.
  return clipper.IntersectPaths(result, first, result, 1, 2, true);
}

// Runs one operation picked by a number from 0 to 9. The caller ignores the returned bool, so a
// refused operation does not end the run. Convert and Combine use bitmaps and paths of their own
// and leave the device alone.
bool Step(Input& in, CQX_QxgeDevice& device) {
  IQX_RenderDeviceDriver& driver = *device.GetDeviceDriver();
  switch (in.Upto(9)) {
    case 0:
      return DrawPath(in, device);
    case 1:
      return Clip(in, driver);
    case 2:
      return device.FillRect(in.Rect(), in.Word(), in.Options());
    case 3:
      return driver.SetPixel(in.Integer(), in.Integer(), in.Word(), in.Options());
    case 4:
      return driver.BlitBitmap(*in.Bitmap(), in.Word(), in.Area(), in.Options());
    case 5:
      return driver.StretchBitmap(*in.Bitmap(), in.Word(), in.Rect(), nullptr, in.Word(), in.Options());
    case 6:
      return DrawTransformed(in, driver);
    case 7:
      return driver.ReadBitmap(*in.Bitmap(), in.Integer(), in.Integer(), nullptr, in.ConsumeBool());
    case 8:
      return Convert(in);
    default:
      return Combine(in);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  const auto bitmap = in.Bitmap();
  const auto backdrop = in.ConsumeBool() ? bitmap->Clone() : nullptr;
  // The device gets plain pointers to the bitmap and the backdrop. Being declared last, it is
  // destroyed before them.
  CQX_QxgeDevice device;
  if (!device.Attach(bitmap.get(), {0, in.ConsumeBool(), backdrop.get(), in.ConsumeBool()}))
    return 0;
  // A step that runs out of bytes midway still completes, and the loop ends after it.
  for (int step = 0; step < kMostSteps && in.remaining_bytes() > 0; ++step)
    Step(in, device);
  return 0;
}
