#include "redaction/cut/image_cut.h"

#include <algorithm>
#include <cmath>

#include "codec/color/unit_sample.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "pdf/document/document.h"
#include "pdf/document/filters/filter_list.h"
#include "redaction/cut/memory_budget.h"
#include "redaction/geometry/finite.h"
#include "redaction/geometry/pixel_cover.h"

namespace redaction {
namespace {

constexpr const char* kOverBudget = "an image under a marker needs more memory than the redaction may take";

// Below this size in both directions, JPEG's blocks would smear the paint over the whole image.
constexpr int kSmallestJpeg = 10;
// The grid on which an image is tested against the areas before it is worth decoding.
constexpr int kTrialGrid = 4096;

// The pixels of one use of an image that lie under the areas.
class Cover {
 public:
  Cover(const AreasAt& at, const PreciseMatrix& page_to_image) : page_to_image_(page_to_image) {
    for (const CRedactionArea* area : at.areas)
      outlines_.push_back(ReadFigures(area->outline));
  }

  bool IsEmpty() const {
    bool is_empty = true;
    ForEachRun(kTrialGrid, kTrialGrid, [&](int, int, int) { is_empty = false; });
    return is_empty;
  }

  // `value` is a pixel as the bitmap stores it; of one bit, its first byte.
  void Paint(CQX_DIBitmap& bitmap, const PixelBytes& value) const {
    const int size = BytesPerPixel(bitmap.GetFormat());
    ForEachRun(bitmap.GetWidth(), bitmap.GetHeight(), [&](int y, int first, int end) {
      uint8_t* row = bitmap.GetWritableScanline(y);
      if (size > 0)
        return FillPixels(row + static_cast<size_t>(first) * size, value, size, end - first);
      for (int x = first; x < end; ++x)
        SetRowBit(row, x, value[0]);
    });
  }

 private:
  void ForEachRun(int width, int height, const std::function<void(int, int, int)>& visit) const {
    // ISO 32000-1, 8.9.4: the first row is the top of the unit square.
    const PreciseMatrix to_pixels = page_to_image_ * PreciseMatrix{1.0 * width, 0, 0, -1.0 * height, 0, 1.0 * height};
    for (const std::vector<Figure>& outline : outlines_)
      ForEachTouchedRun(outline, to_pixels, width, height, visit);
  }

  PreciseMatrix page_to_image_;
  std::vector<std::vector<Figure>> outlines_;
};

// An image, or a mask, is refused before it is decoded when it has far more pixels than any view of the page can show
// of its use, so that a file of a few bytes cannot make a run decode a huge mask for a thumbnail: more than its unit
// square on the page holds at 1200 dpi, about the finest that printers and viewers show, 64 times over (8 times in each
// direction, room enough for images scaled down on purpose). The floor keeps every small use of an ordinary image: a
// scan or photo of up to 139 megapixels, an A4 page at 1200 dpi, is painted however small it is drawn.
constexpr double kFinestDotsPerPoint = 1200.0 / 72;
constexpr double kPixelsPerFinestDot = 64;
constexpr double kFewestRefusedPixels = 9921.0 * 14032;

constexpr const char* kOutOfProportion = "an image under a marker has far more pixels than the page shows of it";

double PixelCount(int width, int height) {
  return static_cast<double>(std::max(width, 0)) * std::max(height, 0);
}

bool HasPixelsOutOfProportion(const VUZE_ImageXObject& image, const PreciseMatrix& image_to_page) {
  const double shown = std::abs(image_to_page.a * image_to_page.d - image_to_page.b * image_to_page.c) *
                       kFinestDotsPerPoint * kFinestDotsPerPoint * kPixelsPerFinestDot;
  const double most = std::max(shown, kFewestRefusedPixels);
  if (PixelCount(image.width(), image.height()) > most)
    return true;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  for (const CQX_ByteStringView key : {"SMask", "Mask"}) {
    const VUZE_Stream* mask = dict.GetStream(key);
    if (!mask)
      continue;
    const VUZE_Dictionary& mask_dict = *mask->GetDict();
    if (PixelCount(mask_dict.GetInteger("Width"), mask_dict.GetInteger("Height")) > most)
      return true;
  }
  return false;
}

// An image in the form in which it is painted and written again.
struct CRedactImageInfo {
  std::unique_ptr<CQX_DIBitmap> pixels;
  std::vector<uint32_t> color_key;
  // A bit for each pixel, for a stencil "Mask" or an "SMask" of one bit, or else eight bits of opacity; in either,
  // 1 or 255 is opaque.
  std::unique_ptr<CQX_DIBitmap> mask;
  bool is_soft_mask = false;
  std::optional<uint32_t> matte;
  bool was_jpeg = false;
};

bool IsSinglePixel(int width, int height) {
  return width < 2 && height < 2;
}

QxPixelFormat PixelsFormat(const DecodedImage& decoded) {
  return decoded.matte ? QxFormatRgb : decoded.source->GetFormat();
}

// Whether a soft mask of one bit decodes to nothing but full and no opacity; a decode array such as [0.2 0.8] gives
// partial opacity, which takes eight bits.
bool IsBilevel(const CQX_DIBSource& mask) {
  const auto is_full_or_none = [&](int index) {
    const uint32_t rgb = mask.GetPaletteArgb(index) & 0xFFFFFF;
    return rgb == 0 || rgb == 0xFFFFFF;
  };
  return mask.GetFormat() == QxFormat1bppRgb && is_full_or_none(0) && is_full_or_none(1);
}

// A stencil, and a soft mask of nothing but full and no opacity, stay one bit deep; any other mask becomes eight bits
// of opacity.
QxPixelFormat MaskFormat(const DecodedImage& decoded, const VUZE_Dictionary& dict) {
  const bool is_soft = dict.GetStream("SMask");
  if (decoded.mask->IsMask() && !is_soft)
    return decoded.mask->GetFormat();
  return is_soft && IsBilevel(*decoded.mask) ? QxFormat1bppMask : QxFormat8bppMask;
}

// A one-bit soft mask, which comes as two grays of its decode array, as a bit of opacity a pixel.
std::unique_ptr<CQX_DIBitmap> OneBitOpacity(const CQX_DIBSource& mask) {
  const bool opaque[] = {GrayOfArgb(mask.GetPaletteArgb(0)) >= 128, GrayOfArgb(mask.GetPaletteArgb(1)) >= 128};
  auto bits = CQX_DIBitmap::Make(mask.GetWidth(), mask.GetHeight(), QxFormat1bppMask);
  if (!bits)
    return nullptr;
  const size_t row_bytes = RowBytes(QxFormat1bppMask, mask.GetWidth());
  for (int y = 0; y < mask.GetHeight(); ++y) {
    const uint8_t* row = mask.GetScanline(y);
    if (!row)
      return nullptr;
    uint8_t* out = bits->GetWritableScanline(y);
    for (size_t i = 0; i < row_bytes; ++i)
      out[i] = opaque[0] == opaque[1] ? (opaque[0] ? 0xFF : 0) : opaque[1] ? row[i] : static_cast<uint8_t>(~row[i]);
  }
  return bits;
}

CheckedSize BitmapBytes(const CQX_DIBSource& source, QxPixelFormat format) {
  return CheckedSize(DefaultPitch(format, source.GetWidth())) * source.GetHeight();
}

// What the bitmaps that Decode makes take, with what their sources need.
// What a source holds or needs besides the rows it gives: a page that was decoded whole, such as JBIG2's, or the tiles
// of JPEG 2000, which its decoder keeps in four bytes a sample, and then some.
CheckedSize DecoderBytes(const CQX_DIBSource& source, const VUZE_Dictionary* dict) {
  constexpr size_t kJpxBytesPerSample = 12;
  const FilterList filters = dict ? PDF_GetFilterList(*dict).value_or(FilterList()) : FilterList();
  const bool is_jpx = std::ranges::any_of(filters, [](const FilterEntry& entry) { return entry.name == "JPXDecode"; });
  const CheckedSize pixels = CheckedSize(source.GetWidth()) * source.GetHeight();
  CheckedSize bytes = is_jpx ? pixels * std::max(1, BytesPerPixel(source.GetFormat())) * kJpxBytesPerSample : 0;
  if (source.GetBuffer())
    bytes += CheckedSize(source.GetPitch()) * source.GetHeight();
  return bytes;
}

CheckedSize WorkingBytes(const DecodedImage& decoded, const VUZE_Dictionary& dict) {
  const CQX_DIBSource& source = *decoded.source;
  // A colour key may keep the source's indexes in a byte each instead.
  CheckedSize bytes = BitmapBytes(source, PixelsFormat(decoded));
  if (!source.GetColorKey().empty())
    bytes = std::max(bytes.ValueOr(SIZE_MAX), BitmapBytes(source, QxFormat8bppRgb).ValueOr(SIZE_MAX));
  bytes += DecoderBytes(source, &dict);
  if (const CQX_DIBSource* mask = decoded.mask.get()) {
    const VUZE_Stream* mask_stream = dict.GetStream("SMask") ? dict.GetStream("SMask") : dict.GetStream("Mask");
    bytes += BitmapBytes(*mask, MaskFormat(decoded, dict)) +
             DecoderBytes(*mask, mask_stream ? mask_stream->GetDict() : nullptr);
  }
  return bytes;
}

// The data of the image and of its masks.
CheckedSize StoredBytes(const VUZE_ImageXObject& image) {
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  CheckedSize bytes = static_cast<size_t>(image.stream()->GetRawSize());
  for (const CQX_ByteStringView key : {"SMask", "Mask"}) {
    if (const VUZE_Stream* mask = dict.GetStream(key))
      bytes += static_cast<size_t>(mask->GetRawSize());
  }
  return bytes;
}

// Fails when the budget cannot hold the working copies, and when the data lacks rows, which would otherwise be
// written as pixels that no reader shows.
std::optional<CRedactImageInfo> Decode(const VUZE_ImageXObject& image, const VUZE_ContentHolder& holder,
                                       MemoryBudget* budget) {
  const std::optional<DecodedImage> decoded =
      image.DecodeNow({.form_resources = holder.resources(), .page_resources = holder.page_resources()});
  if (!decoded || decoded->mask_failed)
    return std::nullopt;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const BudgetReservation reservation(budget, WorkingBytes(*decoded, dict), StoredBytes(image).ValueOr(SIZE_MAX));
  if (!reservation.granted())
    throw ImageRefusal(kOverBudget, image);

  CRedactImageInfo info;
  info.pixels = decoded->source->GetIndexBitmap();
  if (info.pixels)
    info.color_key = decoded->source->GetColorKey();
  else
    info.pixels = decoded->source->CloneConvert(PixelsFormat(*decoded));
  if (const CQX_DIBSource* mask = decoded->mask.get()) {
    const QxPixelFormat format = MaskFormat(*decoded, dict);
    info.is_soft_mask = dict.GetStream("SMask");
    info.mask = info.is_soft_mask && format == QxFormat1bppMask ? OneBitOpacity(*mask) : mask->CloneConvert(format);
  }
  if (!info.pixels || (decoded->mask && !info.mask))
    return std::nullopt;
  if (decoded->source->HasLackedRows() || (decoded->mask && decoded->mask->HasLackedRows()))
    throw ImageRefusal("the data of an image under a marker is damaged or cut short, so rows of it cannot be read",
                       image);
  info.matte = decoded->matte;
  const FilterList filters = PDF_GetFilterList(dict).value_or(FilterList());
  info.was_jpeg = std::ranges::count(filters, FilterKind::Jpeg, &FilterEntry::kind) > 0;
  return info;
}

// A stencil is painted; a bitmap with few colours gets the nearest of them.
PixelBytes PaintValue(const CQX_DIBitmap& bitmap, Rgb255 color) {
  const uint32_t argb = MakeArgb(kOpaque, color.r, color.g, color.b);
  if (bitmap.IsMask())
    return {1};
  if (bitmap.GetBpp() > 8)
    return ToPixel(argb, false);
  if (bitmap.HasPalette())
    return {static_cast<uint8_t>(NearestPaletteIndex(bitmap.GetPalette(), argb))};
  return {static_cast<uint8_t>(GrayOfArgb(argb) >> (8 - bitmap.GetBpp()))};
}

bool Write(const CRedactImageInfo& info, VUZE_ImageXObject& image) {
  const CQX_DIBitmap& pixels = *info.pixels;
  const bool as_jpeg = info.was_jpeg && pixels.GetBpp() > 1 && info.color_key.empty() &&
                       std::max(pixels.GetWidth(), pixels.GetHeight()) >= kSmallestJpeg;
  // A soft mask is written as one again, of as many bits, with 1 as opaque.
  const bool has_stencil = info.mask && !info.is_soft_mask && info.mask->GetBpp() == 1;
  const uint32_t flags = (as_jpeg ? uint32_t{kImageLossy} : 0) | kImageFlate;
  if (!image.WriteBitmap(pixels, flags, has_stencil ? nullptr : info.mask.get(), info.color_key))
    return false;
  image.MakeStreamIndirect();

  VUZE_Dictionary& dict = *image.stream()->GetDict();
  if (VUZE_Dictionary* soft_mask = dict.GetDict("SMask"); soft_mask && info.matte) {
    VUZE_Array& matte = *soft_mask->SetAt("Matte", PDF_NewArray());
    const ArgbComponents color = QxSplitArgb(*info.matte);
    for (const uint8_t component : {color.r, color.g, color.b})
      matte.AddNumber(SampleToUnit(component));
  }
  if (!has_stencil)
    return true;
  VUZE_ImageXObject stencil(image.document());
  if (!stencil.WriteBitmap(*info.mask, kImageFlate))
    return false;
  stencil.MakeStreamIndirect();
  dict.SetAt("Mask", *stencil.stream(), image.document().GetStore());
  return true;
}

// An image without data that has the other's dictionary, from which writing keeps what is not about the pixels.
ResourceRef<VUZE_ImageXObject> EmptyCopy(const VUZE_ImageXObject& image) {
  auto copy = std::make_shared<VUZE_ImageXObject>(image.document());
  copy->AdoptStream(std::make_unique<VUZE_Stream>(HeapBytes(), CloneObject(*image.stream()->GetDict())), false);
  return copy;
}

}  // namespace

CutResult RedactImageObject(VUZE_ImageObject& object, const VUZE_ContentHolder& holder, const AreasAt& at,
                            const PaintOptions& options) {
  if (!object.image || !object.image->stream())
    return CutResult::Untouched;
  const VUZE_ImageXObject& image = *object.image;
  const auto holds_image = [&](const CRedactionArea* area) {
    return area->box.Contains((object.matrix * at.ToFrame(*area)).GetUnitRect());
  };
  RequireFinite(object.matrix * at.to_page);
  const std::optional<PreciseMatrix> page_to_image = PreciseMatrix::From(object.matrix * at.to_page).Inverse();
  // One pixel is a patch of colour, such as a rule, and painting it would blacken all of the patch.
  const bool is_patch = IsSinglePixel(image.width(), image.height());
  if (!page_to_image || (is_patch && std::ranges::any_of(at.areas, holds_image))) {
    object.image = nullptr;
    return CutResult::Changed;
  }
  const Cover cover(at, *page_to_image);
  if (cover.IsEmpty())
    return CutResult::Untouched;

  if (HasPixelsOutOfProportion(image, PreciseMatrix::From(object.matrix * at.to_page)))
    throw ImageRefusal(kOutOfProportion, image);
  const std::optional<CRedactImageInfo> info = Decode(image, holder, options.budget);
  if (!info)
    throw ImageRefusal("an image under a marker cannot be decoded", image);
  const bool paints_pixels = !IsSinglePixel(info->pixels->GetWidth(), info->pixels->GetHeight());
  const bool paints_mask = info->mask && !IsSinglePixel(info->mask->GetWidth(), info->mask->GetHeight());
  if (!paints_pixels && !paints_mask)
    return CutResult::Untouched;
  if (paints_pixels)
    cover.Paint(*info->pixels, PaintValue(*info->pixels, options.color));
  if (paints_mask)
    cover.Paint(*info->mask, {0});

  if (options.copy_images)
    object.image = EmptyCopy(image);
  if (!Write(*info, *object.image))
    throw ImageRefusal("an image under a marker cannot be written again", image);
  // The new data stays until the document is written.
  if (options.budget && !options.budget->Charge(StoredBytes(*object.image)))
    throw ImageRefusal(kOverBudget, image);
  return CutResult::Changed;
}

}  // namespace redaction
