#include "redaction/cut/image_cut.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "codec/jpeg/block_recoder.h"
#include "codec/jpeg/jpeg_module.h"
#include "codec/jpx/jpx_encoder.h"
#include "codec/jpx/jpx_planes.h"
#include "codec/module_registry.h"
#include "color/unit_sample.h"
#include "content/page/image/image_samples.h"
#include "content/page/image/sample_layout.h"
#include "document/document.h"
#include "document/filters/filter_list.h"
#include "document/filters/stream_decoding.h"
#include "document/module_manager.h"
#include "document/objects/stream_reader.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "redaction/cut/memory_budget.h"
#include "redaction/geometry/finite.h"
#include "redaction/geometry/pixel_cover.h"

namespace redaction {
namespace {

constexpr const char* kOverBudget =
    "an image under a marker needs more memory than the redaction's memory budget allows";
constexpr const char* kLacksRows =
    "the data of an image under a marker is damaged or cut short, so rows of it cannot be read";
// Painted samples are held again while they are written, deflated, which is at most about as large.
constexpr int kWithDeflatedCopy = 2;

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

  // `value` is a pixel as the bitmap stores it; of one bit, its first byte. With `mask`, also every pixel that meets a
  // touched pixel of it.
  void Paint(CQX_DIBitmap& bitmap, const PixelBytes& value, const CQX_DIBitmap* mask = nullptr) const {
    const int size = BytesPerPixel(bitmap.GetFormat());
    const auto paint = [&](int y, int first, int end) {
      uint8_t* row = bitmap.GetWritableScanline(y);
      if (size > 0)
        return FillPixels(row + static_cast<size_t>(first) * size, value, size, end - first);
      for (int x = first; x < end; ++x)
        SetRowBit(row, x, value[0]);
    };
    ForEachRun(bitmap.GetWidth(), bitmap.GetHeight(), paint);
    if (mask)
      ForEachRunUnderMask(bitmap.GetWidth(), bitmap.GetHeight(), mask->GetWidth(), mask->GetHeight(), paint);
  }

  // Calls visit(row, first, end) for runs that together are every touched pixel of a `width` by `height` image.
  void ForEachRun(int width, int height, const std::function<void(int, int, int)>& visit) const {
    // ISO 32000-1, 8.9.4: the first row is the top of the unit square.
    const PreciseMatrix to_pixels = page_to_image_ * PreciseMatrix{1.0 * width, 0, 0, -1.0 * height, 0, 1.0 * height};
    for (const std::vector<Figure>& outline : outlines_)
      ForEachTouchedRun(outline, to_pixels, width, height, visit);
  }

  // Calls visit(row, first, end) for runs of a `width` by `height` image that together are every pixel that meets a
  // touched pixel of a `mask_width` by `mask_height` mask over the same unit square.
  void ForEachRunUnderMask(int width, int height, int mask_width, int mask_height,
                           const std::function<void(int, int, int)>& visit) const {
    // The first pixel of the image that meets pixel `index` of the mask, and the one after the last.
    const auto first_meeting = [](int64_t index, int64_t size, int64_t mask_size) {
      return static_cast<int>(index * size / mask_size);
    };
    const auto end_meeting = [](int64_t end, int64_t size, int64_t mask_size) {
      return static_cast<int>((end * size + mask_size - 1) / mask_size);
    };
    ForEachRun(mask_width, mask_height, [&](int y, int first, int end) {
      const int x_first = first_meeting(first, width, mask_width), x_end = end_meeting(end, width, mask_width);
      for (int row = first_meeting(y, height, mask_height); row < end_meeting(y + 1, height, mask_height); ++row)
        visit(row, x_first, x_end);
    });
  }

 private:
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
  bool was_jpeg2000 = false;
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

// What the bitmaps that Decode makes take, with what their sources hold besides the rows they give: a page that was
// decoded whole, such as JBIG2's, or the bands and tiles of JPEG 2000, of which the decoder keeps one at a time.
CheckedSize DecoderBytes(const VUZE_DIBSource& source) {
  return CheckedSize(static_cast<size_t>(std::min<uint64_t>(source.HeldBytes(), SIZE_MAX)));
}

CheckedSize WorkingBytes(const DecodedImage& decoded, const VUZE_Dictionary& dict) {
  const VUZE_DIBSource& source = *decoded.source;
  // A colour key may keep the source's indexes in a byte each instead.
  CheckedSize bytes = BitmapBytes(source, PixelsFormat(decoded));
  if (!source.GetColorKey().empty())
    bytes = std::max(bytes.ValueOr(SIZE_MAX), BitmapBytes(source, QxFormat8bppRgb).ValueOr(SIZE_MAX));
  bytes += DecoderBytes(*decoded.source);
  if (const VUZE_DIBSource* mask = decoded.mask.get())
    bytes += BitmapBytes(*mask, MaskFormat(decoded, dict)) + DecoderBytes(*mask);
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

// Keeps the data that replaces an image and its masks until the document is written. A refusal names the image that
// was replaced.
void KeepReplacement(const VUZE_ImageXObject& replacement, const VUZE_ImageXObject& image, MemoryBudget* budget) {
  const VUZE_Dictionary& dict = *replacement.stream()->GetDict();
  for (VUZE_Stream* stream : {replacement.stream(), dict.GetStream("SMask"), dict.GetStream("Mask")}) {
    if (stream && budget && !budget->Keep(*stream))
      throw ImageRefusal(kOverBudget, image);
  }
}

// What the painted bitmaps take while they are written, with the deflated data, which is at most about as large.
CheckedSize WrittenBytes(const CRedactImageInfo& info) {
  CheckedSize bytes = CheckedSize(info.pixels->GetPitch()) * info.pixels->GetHeight();
  if (info.mask)
    bytes += CheckedSize(info.mask->GetPitch()) * info.mask->GetHeight();
  return bytes * kWithDeflatedCopy;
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
    throw ImageRefusal(kLacksRows, image);
  info.matte = decoded->matte;
  const FilterList filters = PDF_GetFilterList(dict).value_or(FilterList());
  info.was_jpeg = std::ranges::count(filters, FilterKind::Jpeg, &FilterEntry::kind) > 0;
  info.was_jpeg2000 = std::ranges::count(filters, CQX_ByteStringView("JPXDecode"), &FilterEntry::name) > 0;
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

// A stencil is written in its own samples under its own decode array, which viewers read otherwise than the decoder
// does: one takes a fraction such as [0.7 0.2] as partial cover, or a short array as absent, where the decoder takes
// the first number alone. Its bits, where a set bit paints, are inverted where its sample 0 paints.
std::unique_ptr<CQX_DIBitmap> StencilSamples(const CQX_DIBitmap& bits, const VUZE_Dictionary& dict) {
  const VUZE_Array* decode = dict.GetArray("Decode");
  std::unique_ptr<CQX_DIBitmap> samples = bits.Clone();
  if (!samples || (decode && decode->GetIntegerAt(0) != 0))
    return samples;
  const size_t row_bytes = RowBytes(samples->GetFormat(), samples->GetWidth());
  for (int y = 0; y < samples->GetHeight(); ++y)
    std::ranges::transform(std::span(samples->GetWritableScanline(y), row_bytes), samples->GetWritableScanline(y),
                           [](uint8_t byte) { return static_cast<uint8_t>(~byte); });
  return samples;
}

// Of a JPEG 2000 image coded again, what the encoder holds, and the most pixels for which it is.
constexpr size_t kJpeg2000EncoderBytesPerPixel = 32;
constexpr double kMostJpeg2000Pixels = 4 << 20;
// The depth of the samples that the JPEG 2000 decoder gives.
constexpr int kJpeg2000Bits = 8;

bool Write(const CRedactImageInfo& info, VUZE_ImageXObject& image, bool may_code_jpeg2000) {
  const CQX_DIBitmap& pixels = *info.pixels;
  const bool as_jpeg = info.was_jpeg && pixels.GetBpp() > 1 && info.color_key.empty() &&
                       std::max(pixels.GetWidth(), pixels.GetHeight()) >= kSmallestJpeg;
  // A soft mask is written as one again, of as many bits, with 1 as opaque.
  const bool has_stencil = info.mask && !info.is_soft_mask && info.mask->GetBpp() == 1;
  // JPEG 2000 stays JPEG 2000, losslessly: viewers draw it otherwise than other images, one smoothing it whatever it
  // asks for.
  const bool as_jpeg2000 = may_code_jpeg2000 && pixels.GetBpp() > 1 && info.color_key.empty();
  const uint32_t flags = (as_jpeg ? uint32_t{kImageLossy} : as_jpeg2000 ? uint32_t{kImageLossless} : 0) | kImageFlate;
  // Viewers smooth a mask that asks for it, which the writer asks for in a mask of one bit: the one written keeps the
  // request of the one it replaces.
  const VUZE_Dictionary* old_soft_mask = image.stream()->GetDict()->GetDict("SMask");
  const bool interpolates_mask = old_soft_mask && old_soft_mask->GetBoolean("Interpolate");
  // A stencil that claims another depth is read at one bit by some viewers and not drawn by others; it keeps its claim,
  // so that each still does as before.
  const VUZE_Dictionary& old_dict = *image.stream()->GetDict();
  const int claimed_bits = old_dict.KeyExist("BitsPerComponent") ? old_dict.GetInteger("BitsPerComponent") : 1;
  const bool is_stencil = image.is_stencil();
  const std::unique_ptr<CQX_DIBitmap> stencil_samples = is_stencil ? StencilSamples(pixels, old_dict) : nullptr;
  // So does one that does not say that it is one, which poppler does not draw.
  std::unique_ptr<VUZE_Object> kept[2];
  for (int i = 0; const CQX_ByteStringView key : {"Decode", "ImageMask"}) {
    if (const VUZE_Object* value = old_dict.GetElement(key))
      kept[i] = value->Clone();
    ++i;
  }
  if ((is_stencil && !stencil_samples) || !image.WriteBitmap(is_stencil ? *stencil_samples : pixels, flags,
                                                             has_stencil ? nullptr : info.mask.get(), info.color_key))
    return false;
  image.MakeStreamIndirect();

  VUZE_Dictionary& dict = *image.stream()->GetDict();
  if (is_stencil && claimed_bits != 1)
    dict.SetAtInteger("BitsPerComponent", claimed_bits);
  for (int i = 0; const CQX_ByteStringView key : {"Decode", "ImageMask"}) {
    if (is_stencil && kept[i])
      dict.SetAt(key, std::move(kept[i]));
    else if (is_stencil)
      dict.RemoveAt(key);
    ++i;
  }
  if (VUZE_Dictionary* soft_mask = dict.GetDict("SMask"); soft_mask && !interpolates_mask)
    soft_mask->RemoveAt("Interpolate");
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

// Images whose data no image filter codes are painted in their own samples, and their masks with them, and written
// back with their own depth, colour space, decode array and colour key: eight bits of RGB would lose what a decode
// array such as [-254 1] shows of the low byte of 16, and would draw CMYK, Lab or a spot colour otherwise than the
// image's own space, as viewers convert each in their own way.
constexpr int kDeepBits = 16;
// Up to this many components, every corner of the sample space is tried as the paint; beyond it, only the two ends.
constexpr int kMostCornerComponents = 8;
// A single component of up to this many bits, as an index into a palette is, has every value tried.
constexpr int kMostEveryValueBits = 8;

// A run of samples of a plane to paint: on its row, from `first` to before `end`.
struct PlaneRun {
  uint32_t row = 0;
  uint32_t first = 0;
  uint32_t end = 0;

  auto operator<=>(const PlaneRun&) const = default;
};

// JPEG 2000 data again, of its components with the runs of each painted in its sample of `paint`, coded strip by
// strip; nothing where it does not decode.
std::optional<HeapBytes> RecodePainted(const CJPX_Planes& planes, std::vector<std::vector<PlaneRun>>& runs,
                                       std::span<const int32_t> paint) {
  for (std::vector<PlaneRun>& list : runs)
    std::ranges::sort(list);
  const std::span<const CJPX_Planes::Plane> components = planes.Planes();
  return planes.Recode([&](std::span<const CJPX_Planes::StripRows> strip) {
    for (size_t component = 0; component < strip.size(); ++component) {
      const CJPX_Planes::StripRows& rows = strip[component];
      const uint32_t plane_width = components[component].width;
      const std::vector<PlaneRun>& list = runs[component];
      for (auto run = std::ranges::lower_bound(list, PlaneRun{rows.first_row, 0, 0});
           run != list.end() && run->row < rows.first_row + rows.rows; ++run) {
        std::fill_n(&rows.samples[size_t{run->row - rows.first_row} * plane_width + run->first], run->end - run->first,
                    paint[component]);
      }
    }
  });
}

// The components of JPEG 2000 data, with the runs of each to paint and the sample that each run takes.
struct PaintedPlanes {
  // Holds the data, which the planes read.
  VUZE_StreamReader reader;
  std::unique_ptr<CJPX_Planes> planes;
  std::vector<std::vector<PlaneRun>> runs;
  std::vector<int32_t> paint;
};

// The samples of an image or mask stream as its filters give them, in rows of whole bytes.
struct StoredSamples {
  const VUZE_Stream* stream = nullptr;
  int width = 0;
  int height = 0;
  int components = 1;
  int bits = 1;
  HeapBytes data;
  // Whether an image filter's decoder gives the samples.
  bool is_coded = false;
  // Of a soft mask in another colour space than grey, the size of its rows in that space, to which its data may reach:
  // viewers read grey rows of it or draw nothing of the image, so what lies past the grey rows is dropped.
  size_t most_bytes = 0;
  // Of a soft mask of JPEG 2000 data of several components or of a palette, whose opacity viewers take from its
  // colours (mutool the grey of each pixel's; poppler draws nothing of the image but under grey), the components of its
  // codestream, in which it is painted and coded again behind its own boxes, so that each reads it as before.
  std::shared_ptr<PaintedPlanes> planes = nullptr;
  // Of a soft mask whose JPEG data holds three or four components, read as rows: the components of the data, whose
  // first rows they are, and the size of its frame, which need not be the dictionary's.
  int frame_components = 0;
  int frame_width = 0;
  int frame_height = 0;

  CheckedSize RowBytes() const { return (CheckedSize(width) * components * bits + 7) / 8; }
  CheckedSize Size() const { return RowBytes() * height; }
  // What the data read may take.
  CheckedSize ReadSize() const { return std::max(Size().ValueOr(SIZE_MAX), most_bytes); }
  // Without what the data holds beyond the last row.
  std::span<const uint8_t> Rows() const { return data.Span().first(Size().Value()); }

  void Set(uint8_t* row, size_t index, uint32_t value) const {
    if (bits == kDeepBits) {
      row[2 * index] = static_cast<uint8_t>(value >> 8);
      row[2 * index + 1] = static_cast<uint8_t>(value);
      return;
    }
    const size_t bit = index * bits;
    const int shift = 8 - bits - static_cast<int>(bit % 8);
    const auto mask = static_cast<uint8_t>(((1u << bits) - 1) << shift);
    row[bit / 8] = static_cast<uint8_t>((row[bit / 8] & ~mask) | ((value << shift) & mask));
  }

  // `value` has a sample for each component. With `mask`, also every sample that meets a touched sample of it.
  void Paint(const Cover& cover, std::span<const uint32_t> value, const StoredSamples* mask = nullptr) {
    const size_t row_bytes = RowBytes().Value();
    const auto paint = [&](int y, int first, int end) {
      uint8_t* row = &data[static_cast<size_t>(y) * row_bytes];
      for (int x = first; x < end; ++x) {
        for (int component = 0; component < components; ++component)
          Set(row, static_cast<size_t>(x) * components + component, value[component]);
      }
    };
    cover.ForEachRun(width, height, paint);
    if (mask)
      cover.ForEachRunUnderMask(width, height, mask->width, mask->height, paint);
  }
};

// Whether the last of a stream's filters is one whose decoder gives the rows of samples, of JPEG, JPEG 2000, fax or
// JBIG2 data, and none before it is: the rest are read as a stream is.
bool IsCodedAsImage(const FilterList& filters) {
  const auto is_image_filter = [](const FilterEntry& entry) {
    return entry.kind == FilterKind::Fax || entry.kind == FilterKind::Jpeg || entry.name == "JBIG2Decode" ||
           entry.name == "JPXDecode";
  };
  return !filters.empty() && is_image_filter(filters.back()) &&
         std::none_of(filters.begin(), filters.end() - 1, is_image_filter);
}

// Nothing for a stream whose data is coded by a filter that is not known, or that has no depth of ISO 32000-1, 8.9.5.1.
std::optional<StoredSamples> PlainShape(const VUZE_Stream* stream, int components, int bits) {
  const std::optional<FilterList> filters = PDF_GetFilterList(*stream->GetDict());
  const auto is_stream_filter = [](const FilterEntry& entry) {
    return entry.kind != FilterKind::Fax && entry.kind != FilterKind::Jpeg && entry.kind != FilterKind::Other;
  };
  const VUZE_Dictionary& dict = *stream->GetDict();
  StoredSamples samples = {stream, dict.GetInteger("Width"), dict.GetInteger("Height"), components, bits, {}};
  if (!filters || !(std::ranges::all_of(*filters, is_stream_filter) || IsCodedAsImage(*filters)) ||
      !std::has_single_bit(static_cast<unsigned>(bits)) || bits > kDeepBits || samples.width <= 0 ||
      samples.height <= 0 || !samples.Size().IsValid())
    return std::nullopt;
  samples.is_coded = IsCodedAsImage(*filters);
  return samples;
}

// The rows that the decoder of an image filter gives, for the image's colour space in `layout`, or for a mask without
// it. False where they are not of the size and depth that the dictionary gives, as where a JPEG's frame differs from it
// or JPEG 2000 data has fewer bits or more components: the bitmap route reads such data as viewers do.
bool LoadCodedSamples(StoredSamples& samples, const VUZE_ImageXObject& image, const SampleLayout* layout,
                      MemoryBudget* budget) {
  SampleLayout wanted = layout ? *layout : SampleLayout();
  if (!layout) {
    wanted.width = samples.width;
    wanted.height = samples.height;
    wanted.components = samples.components;
    wanted.SetDepth(samples.bits);
    wanted.declared_bits = samples.bits;
  }
  ImageSamples decoder(image.document(), *samples.stream, wanted);
  if (!decoder.CreateDecoder())
    return false;
  // What the decoder holds besides, a page of JBIG2 decoded whole or the bands of JPEG 2000, as in the bitmap route.
  const BudgetReservation held(budget,
                               CheckedSize(static_cast<size_t>(std::min<uint64_t>(decoder.HeldBytes(), SIZE_MAX))));
  if (!held.granted())
    throw ImageRefusal(kOverBudget, image);
  if (decoder.ContinueDecode(nullptr) != LoadStep::Done)
    return false;
  const SampleLayout& given = decoder.layout();
  // Of a mask or stencil whose JPEG data holds colours, as three or four components, or that is one bit deep, viewers
  // read the decoded samples one after another as the rows that the dictionary describes (poppler a soft mask only
  // under grey, and a stencil only of one bit): it is painted in those rows and written deflated, or, of a soft mask,
  // coded again as such data.
  const bool is_read_as_rows = !layout && (given.components != samples.components || given.bits != samples.bits) &&
                               given.bits == 8 && given.value_bits == 8 &&
                               PDF_IdentifyFilter(LastFilterName(*samples.stream->GetDict())).kind == FilterKind::Jpeg;
  // Read as rows, the frame's samples are read one after another whatever its size, as a stencil's bytes of eight
  // pixels each are coded as a frame of an eighth of its width.
  if ((!is_read_as_rows && (given.width != samples.width || given.height != samples.height)) ||
      (!is_read_as_rows &&
       (given.components != samples.components || given.bits != samples.bits || given.value_bits != samples.bits)) ||
      given.extra_components != 0)
    return false;
  const size_t given_row_bytes = ((CheckedSize(given.width) * given.components * given.bits + 7) / 8).Value();
  if (given_row_bytes == 0 || !samples.data.Allocate(samples.Size().Value()))
    return false;
  for (size_t y = 0, offset = 0; offset < samples.data.size(); ++y, offset += given_row_bytes) {
    const uint8_t* row = y < static_cast<size_t>(given.height) ? decoder.GetRow(static_cast<int>(y)) : nullptr;
    if (!row)
      throw ImageRefusal(kLacksRows, image);
    std::copy_n(row, std::min(given_row_bytes, samples.data.size() - offset), &samples.data[offset]);
  }
  if (decoder.HasLackedRows())
    throw ImageRefusal(kLacksRows, image);
  // No image filter codes those rows.
  if (is_read_as_rows) {
    samples.is_coded = false;
    samples.frame_width = given.width;
    samples.frame_height = given.height;
    if (samples.bits == 8 && given.components > samples.components)
      samples.frame_components = given.components;
  }
  return true;
}

// Throws when the data lacks rows. False for data that does not decode, or decodes to more than the samples, which the
// bitmap route reads as far as it needs.
bool LoadSamples(StoredSamples& samples, const VUZE_ImageXObject& image, MemoryBudget* budget,
                 const SampleLayout* layout = nullptr) {
  // Decoded strip by strip as it is coded again.
  if (samples.planes)
    return true;
  if (samples.is_coded)
    return LoadCodedSamples(samples, image, layout, budget);
  const size_t size = samples.Size().Value();
  VUZE_StreamReader reader;
  reader.SetSizeLimit(static_cast<int64_t>(std::min<size_t>(std::max(size, samples.most_bytes), INT64_MAX)));
  if (!reader.LoadAllData(samples.stream))
    return false;
  if (reader.GetSize() < size)
    throw ImageRefusal(kLacksRows, image);
  samples.data = reader.DetachData();
  return samples.data.size() >= size;
}

// The colours of a row of candidate samples, `data` under `dict`, decoded as the image's own would be, in RGB.
std::unique_ptr<CQX_DIBitmap> ProbeColors(const VUZE_ImageXObject& image, const ImageLoadOptions& options,
                                          HeapBytes data, std::unique_ptr<VUZE_Dictionary> dict, int candidates) {
  dict->SetAtName("Subtype", "Image");
  dict->SetAtInteger("Width", candidates);
  dict->SetAtInteger("Height", 1);
  VUZE_ImageXObject probe(image.document());
  probe.AdoptStream(std::make_unique<VUZE_Stream>(std::move(data), std::move(dict)), image.is_inline());
  probe.set_inline_color_space(image.inline_color_space());
  ImageLoadOptions probe_options = image.WithOwnColorSpace(options);
  probe_options.load_mask = false;
  const std::optional<DecodedImage> decoded = probe.DecodeNow(probe_options);
  std::unique_ptr<CQX_DIBitmap> colors = decoded ? decoded->source->CloneConvert(QxFormatRgb) : nullptr;
  return colors && colors->GetWidth() == candidates ? std::move(colors) : nullptr;
}

// Of the candidates that `usable` lets through, the one whose colour lies nearest to the paint.
template <typename Usable>
std::optional<int> NearestCandidate(const CQX_DIBitmap& colors, Rgb255 color, Usable&& usable) {
  std::optional<int> nearest;
  int nearest_distance = 0;
  for (int candidate = 0; candidate < colors.GetWidth(); ++candidate) {
    const uint8_t* bgr = colors.GetPixel(candidate, 0);
    const int distance = (bgr[2] - color.r) * (bgr[2] - color.r) + (bgr[1] - color.g) * (bgr[1] - color.g) +
                         (bgr[0] - color.b) * (bgr[0] - color.b);
    if (usable(candidate) && (!nearest || distance < nearest_distance)) {
      nearest = candidate;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// The samples of the image's colour space and decode array whose colour lies nearest to the paint, found by decoding
// candidates as the image would be. A candidate that the colour key hides is passed over.
std::optional<std::vector<uint32_t>> OwnPaintValue(const VUZE_ImageXObject& image, const ImageLoadOptions& options,
                                                   const SampleLayout& layout, Rgb255 color) {
  const int components = layout.components, bits = layout.bits;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const uint32_t most = (uint32_t{1} << bits) - 1;
  const bool takes_values = components == 1 && bits <= kMostEveryValueBits;
  const bool takes_corners = components <= kMostCornerComponents;
  // Beyond both, all components at 0 and all at their most.
  constexpr int kExtremes = 2;
  int candidates = takes_values ? 1 << bits : takes_corners ? 1 << components : kExtremes;
  // An index beyond the palette is one that viewers read differently.
  if (takes_values && layout.space && layout.space->family() == ColorFamily::Indexed && !dict.KeyExist("Decode"))
    candidates = std::clamp(static_cast<int>(layout.space->GetDefaultComponent(0).range.max) + 1, 1, candidates);
  const auto sample = [&](int candidate, int component) -> uint32_t {
    if (takes_values)
      return static_cast<uint32_t>(candidate);
    return (takes_corners ? candidate >> component & 1 : candidate) ? most : 0;
  };
  StoredSamples probe_samples = {nullptr, candidates, 1, components, bits, {}};
  if (!probe_samples.data.Allocate(probe_samples.Size()))
    return std::nullopt;
  for (int candidate = 0; candidate < candidates; ++candidate) {
    for (int component = 0; component < components; ++component)
      probe_samples.Set(probe_samples.data.data(), static_cast<size_t>(candidate) * components + component,
                        sample(candidate, component));
  }
  auto probe_dict = PDF_NewDictionary();
  for (const CQX_ByteStringView key : {"ColorSpace", "Decode", "BitsPerComponent"}) {
    if (const VUZE_Object* value = dict.GetElement(key))
      probe_dict->SetAt(key, value->Clone());
  }
  // Which JPEG 2000 data need not state.
  probe_dict->SetAtInteger("BitsPerComponent", bits);
  const std::unique_ptr<CQX_DIBitmap> colors =
      ProbeColors(image, options, std::move(probe_samples.data), std::move(probe_dict), candidates);
  if (!colors)
    return std::nullopt;

  const VUZE_Array* key = dict.GetArray("Mask");
  const auto is_hidden = [&](int candidate) {
    if (!key || static_cast<int>(key->size()) < 2 * components)
      return false;
    for (int component = 0; component < components; ++component) {
      const uint32_t value = sample(candidate, component);
      if (value < static_cast<uint32_t>(key->GetIntegerAt(2 * component)) ||
          value > static_cast<uint32_t>(key->GetIntegerAt(2 * component + 1)))
        return false;
    }
    return true;
  };
  const std::optional<int> nearest =
      NearestCandidate(*colors, color, [&](int candidate) { return !is_hidden(candidate); });
  std::vector<uint32_t> value(components);
  for (int component = 0; component < components; ++component)
    value[component] = sample(nearest.value_or(0), component);
  return value;
}

// The sample of a mask that shows nothing of the image: of a soft mask, the one that its decode array takes nearest to
// 0; of a stencil, the one that masks out (ISO 32000-1, 8.9.6.2).
uint32_t TransparentSample(const StoredSamples& mask, bool is_soft) {
  const VUZE_Array* decode = mask.stream->GetDict()->GetArray("Decode");
  const double low = decode ? decode->GetNumberAt(0) : 0, high = decode ? decode->GetNumberAt(1) : 1;
  if (!is_soft)
    return low == 0 ? 1 : 0;
  const double most = (1u << mask.bits) - 1;
  const double sample = high == low ? 0 : std::round(-low / (high - low) * most);
  return static_cast<uint32_t>(std::clamp(std::isfinite(sample) ? sample : 0, 0.0, most));
}

// The sample of a mask that shows all of the image: of a soft mask, the one that its decode array takes nearest to 1;
// of a stencil, the one that does not mask out (ISO 32000-1, 8.9.6.2).
uint32_t OpaqueSample(const StoredSamples& mask, bool is_soft) {
  const VUZE_Array* decode = mask.stream->GetDict()->GetArray("Decode");
  const double low = decode ? decode->GetNumberAt(0) : 0, high = decode ? decode->GetNumberAt(1) : 1;
  if (!is_soft)
    return low == 0 ? 0 : 1;
  const double most = (1u << mask.bits) - 1;
  const double sample = high == low ? 0 : std::round((1 - low) / (high - low) * most);
  return static_cast<uint32_t>(std::clamp(std::isfinite(sample) ? sample : 0, 0.0, most));
}

// The predictor that the last of a stream's filters undoes, if it is one of Flate or LZW.
std::optional<PredictorParams> LastPredictor(const VUZE_Stream& stream) {
  const std::optional<FilterList> filters = PDF_GetFilterList(*stream.GetDict());
  if (!filters || filters->empty() ||
      (filters->back().kind != FilterKind::Flate && filters->back().kind != FilterKind::Lzw))
    return std::nullopt;
  const std::optional<PredictorParams> predictor = PDF_ReadPredictorParams(filters->back().params);
  return predictor && (predictor->IsTiff() || predictor->IsPng()) ? predictor : std::nullopt;
}

// The dictionary for the painted samples of an image or mask. As for a bitmap written back, the entries that are not
// about the samples go, but for those that writing keeps.
std::unique_ptr<VUZE_Dictionary> WrittenDictionary(const VUZE_Stream& stream, CQX_ByteStringView filter) {
  const VUZE_Dictionary& dict = *stream.GetDict();
  std::unique_ptr<VUZE_Dictionary> written = PDF_NewDictionary();
  for (const CQX_ByteStringView key : {"Type", "Subtype", "Width", "Height", "ColorSpace", "BitsPerComponent", "Decode",
                                       "ImageMask", "Mask", "Matte", "Interpolate"}) {
    if (const VUZE_Object* value = dict.GetElement(key))
      written->SetAt(key, value->Clone());
  }
  written->SetAtName("Filter", filter);
  return written;
}

// The painted samples deflated. They keep the predictor that their data had, which viewers then undo as they did: not
// all of them undo the TIFF predictor at 16 bits alike. Their depth is stated where JPEG 2000 data need not have.
std::optional<EncodedImage> Deflated(const StoredSamples& samples) {
  std::unique_ptr<VUZE_Dictionary> written = WrittenDictionary(*samples.stream, "FlateDecode");
  if (!written->KeyExist("BitsPerComponent") && written->GetInteger("ImageMask") == 0)
    written->SetAtInteger("BitsPerComponent", samples.bits);
  const std::optional<PredictorParams> predictor = LastPredictor(*samples.stream);
  std::optional<HeapBytes> data =
      predictor ? PDF_FlateEncodeWithPredictor(samples.Rows(), predictor->predictor, predictor->colors,
                                               predictor->bits_per_component, predictor->columns)
                : PDF_FlateEncode(samples.Rows());
  if (!data)
    return std::nullopt;
  if (predictor) {
    VUZE_Dictionary& params = *written->SetAt("DecodeParms", PDF_NewDictionary());
    params.SetAtInteger("Predictor", predictor->predictor);
    params.SetAtInteger("Colors", predictor->colors);
    params.SetAtInteger("BitsPerComponent", predictor->bits_per_component);
    params.SetAtInteger("Columns", predictor->columns);
  }
  return EncodedImage{std::move(written), std::move(*data)};
}

// The components that the JPEG and JPEG 2000 encoders code as they are, as grey, as RGB (which a JPEG decoder
// transforms back from the YCbCr that is stored) or as CMYK; other counts have no such form.
constexpr QxPixelFormat kCodedFormats[] = {QxFormatInvalid, QxFormat8bppGray, QxFormatInvalid, QxFormatRgb,
                                           QxFormatCmyk};

QxPixelFormat CodedFormat(const StoredSamples& samples) {
  return samples.bits == 8 && samples.components < std::ssize(kCodedFormats) ? kCodedFormats[samples.components]
                                                                             : QxFormatInvalid;
}

// The samples as a bitmap of the format, which holds blue first; CMYK inverted where `inverts_cmyk`.
std::unique_ptr<CQX_DIBitmap> SamplesBitmap(const StoredSamples& samples, QxPixelFormat format, bool inverts_cmyk) {
  std::unique_ptr<CQX_DIBitmap> bitmap = CQX_DIBitmap::Make(samples.width, samples.height, format);
  if (!bitmap)
    return nullptr;
  const size_t row_bytes = samples.RowBytes().Value();
  for (int y = 0; y < samples.height; ++y) {
    const uint8_t* row = &samples.data[static_cast<size_t>(y) * row_bytes];
    uint8_t* out = bitmap->GetWritableScanline(y);
    if (format == QxFormatRgb) {
      for (size_t x = 0; x < row_bytes; x += 3) {
        out[x] = row[x + 2];
        out[x + 1] = row[x + 1];
        out[x + 2] = row[x];
      }
    } else if (format == QxFormatCmyk && inverts_cmyk) {
      std::transform(row, row + row_bytes, out, [](uint8_t sample) { return static_cast<uint8_t>(~sample); });
    } else {
      std::copy_n(row, row_bytes, out);
    }
  }
  return bitmap;
}

// Coded again at the usual quality, a JPEG's sharp edges ring by more than viewers then show as the same colour, most
// of all under the gammas of calibrated spaces.
constexpr int kRecodedJpegQuality = 90;
constexpr int kHighestJpegQuality = 100;

// The painted samples of a JPEG coded again as one, in the same components, so that each viewer converts them to its
// colours as it did the original's.
std::optional<EncodedImage> RecodedJpeg(const StoredSamples& samples, QxPixelFormat format,
                                        int quality = kRecodedJpegQuality) {
  const CCodec_ModuleRegistry* codecs = VUZE_ModuleManager::Get()->GetCodecModule();
  ICodec_JpegModule* jpeg = codecs ? codecs->GetJpegModule() : nullptr;
  // The encoder stores CMYK inverted, as most JPEG files have it, so it is handed the inverse of what is stored.
  const std::unique_ptr<CQX_DIBitmap> bitmap = SamplesBitmap(samples, format, /*inverts_cmyk=*/true);
  std::optional<HeapBytes> data = bitmap && jpeg ? jpeg->EncodeToMemory(*bitmap, {.quality = quality}) : std::nullopt;
  if (!data)
    return std::nullopt;
  return EncodedImage{WrittenDictionary(*samples.stream, "DCTDecode"), std::move(*data)};
}

// The painted rows of a soft mask read from JPEG data of more components coded again as such data, the rest of which
// no viewer reads and which is left blank: mutool decodes a JPEG that it draws small at a fraction of its size, and
// reads the rows of those samples, so deflated rows show otherwise in it (2,300 pixels on a photograph). Neighbouring
// samples of a row are a pixel's components there, which JPEG's colour transform mixes, so they are coded at the
// highest quality. Deflated where the budget cannot hold the data's samples.
std::optional<EncodedImage> RecodedJpegFrame(const StoredSamples& samples, MemoryBudget* budget) {
  StoredSamples frame = {samples.stream, samples.frame_width, samples.frame_height, samples.frame_components, 8, {}};
  const QxPixelFormat format = CodedFormat(frame);
  const BudgetReservation reservation(budget, frame.Size() * kWithDeflatedCopy);
  if (format == QxFormatInvalid || frame.Size().ValueOr(0) < samples.Size().ValueOr(SIZE_MAX) ||
      !reservation.granted() || !frame.data.Allocate(frame.Size()))
    return Deflated(samples);
  std::ranges::copy(samples.Rows(), frame.data.data());
  return RecodedJpeg(frame, format, kHighestJpegQuality);
}

// The painted samples of JPEG 2000 data coded again as it, losslessly.
std::optional<EncodedImage> RecodedJpeg2000(const StoredSamples& samples, QxPixelFormat format) {
  const std::unique_ptr<CQX_DIBitmap> bitmap = SamplesBitmap(samples, format, /*inverts_cmyk=*/false);
  const std::unique_ptr<ICodec_JpxEncoder> encoder = bitmap ? CJPX_Encoder::Create(*bitmap) : nullptr;
  if (!encoder)
    return std::nullopt;
  encoder->SetLossless(true);
  std::optional<HeapBytes> data = encoder->Encode();
  if (!data)
    return std::nullopt;
  return EncodedImage{WrittenDictionary(*samples.stream, "JPXDecode"), std::move(*data)};
}

// The painted samples of JPEG 2000 data coded again strip by strip behind the data's own boxes, where its codestream
// holds them as they are: as many unsigned components of their depth, none subsampled or mapped by a palette, at their
// size. So a large mask stays JPEG 2000, as viewers drew it. Nothing otherwise, or where the budget cannot hold a
// strip.
std::optional<EncodedImage> RecodedJpeg2000InStrips(const StoredSamples& samples, MemoryBudget* budget) {
  VUZE_StreamReader reader;
  if (samples.bits != 8 || !reader.LoadAllData(samples.stream, /*raw=*/false, 0, /*image=*/true) ||
      reader.GetImageFilter() != "JPXDecode")
    return std::nullopt;
  const std::unique_ptr<CJPX_Planes> planes = CJPX_Planes::Open(reader.Span());
  if (!planes || planes->PaletteEntries() || planes->Planes().size() != static_cast<size_t>(samples.components) ||
      planes->Width() != static_cast<uint32_t>(samples.width) ||
      planes->Height() != static_cast<uint32_t>(samples.height))
    return std::nullopt;
  for (const CJPX_Planes::Plane& plane : planes->Planes()) {
    if (plane.bits != static_cast<uint32_t>(samples.bits) || plane.is_signed || plane.step_x != 1 || plane.step_y != 1)
      return std::nullopt;
  }
  const BudgetReservation reservation(
      budget, CheckedSize(static_cast<size_t>(std::min<uint64_t>(planes->HeldBytes(), SIZE_MAX))) + samples.Size());
  if (!reservation.granted())
    return std::nullopt;
  const size_t row_bytes = samples.RowBytes().Value();
  std::optional<HeapBytes> data = planes->Recode([&](std::span<const CJPX_Planes::StripRows> strip) {
    for (size_t component = 0; component < strip.size(); ++component) {
      const CJPX_Planes::StripRows& rows = strip[component];
      for (uint32_t row = 0; row < rows.rows; ++row) {
        const uint8_t* from = &samples.data[(size_t{rows.first_row} + row) * row_bytes + component];
        int32_t* to = &rows.samples[size_t{row} * samples.width];
        for (int x = 0; x < samples.width; ++x)
          to[x] = from[static_cast<size_t>(x) * samples.components];
      }
    }
  });
  if (!data)
    return std::nullopt;
  return EncodedImage{WrittenDictionary(*samples.stream, "JPXDecode"), std::move(*data)};
}

// A JPEG stays one, but of a palette's indexes, in CalGray, CalRGB or Lab or under a colour key it is deflated: coded
// again, an index near an edge would change its colour, a small error of a dark sample under a gamma, or of a or b,
// shows as a large one of colour, and samples near the key's ends would pass to the other side of them. So are JPEGs
// too small for JPEG's blocks and those of other numbers of components. JPEG 2000 stays JPEG 2000, as in the bitmap
// route, while its encoder's copy fits in the budget and stays small.
std::optional<EncodedImage> Written(const StoredSamples& samples, const SampleLayout* layout, MemoryBudget* budget) {
  if (samples.frame_components && std::max(samples.width, samples.height) >= kSmallestJpeg)
    return RecodedJpegFrame(samples, budget);
  if (samples.planes) {
    std::optional<HeapBytes> data = RecodePainted(*samples.planes->planes, samples.planes->runs, samples.planes->paint);
    if (!data)
      return std::nullopt;
    return EncodedImage{WrittenDictionary(*samples.stream, "JPXDecode"), std::move(*data)};
  }
  const CQX_ByteStringView filter = samples.is_coded ? LastFilterName(*samples.stream->GetDict()) : "";
  const QxPixelFormat format = CodedFormat(samples);
  if (format == QxFormatInvalid)
    return Deflated(samples);
  if (filter == "JPXDecode") {
    const double pixels = PixelCount(samples.width, samples.height);
    const BudgetReservation encoding(
        budget,
        CheckedSize(pixels <= kMostJpeg2000Pixels ? static_cast<size_t>(pixels) : 0) * kJpeg2000EncoderBytesPerPixel);
    if (pixels <= kMostJpeg2000Pixels && encoding.granted())
      return RecodedJpeg2000(samples, format);
    std::optional<EncodedImage> in_strips = RecodedJpeg2000InStrips(samples, budget);
    return in_strips ? std::move(in_strips) : Deflated(samples);
  }
  const ColorFamily family = layout && layout->space ? layout->space->family() : ColorFamily::DeviceGray;
  const bool keeps_errors_small = family != ColorFamily::Indexed && family != ColorFamily::Lab &&
                                  family != ColorFamily::CalGray && family != ColorFamily::CalRGB;
  const bool has_color_key = samples.stream->GetDict()->GetArray("Mask");
  if (filter == "DCTDecode" && keeps_errors_small && !has_color_key &&
      std::max(samples.width, samples.height) >= kSmallestJpeg)
    return RecodedJpeg(samples, format);
  return Deflated(samples);
}

// Writes the painted samples of an image, and those of its mask, in place of the image, or of a copy of it where the
// options say so.
CutResult WriteOwnSamples(VUZE_ImageObject& object, std::optional<EncodedImage> written, const StoredSamples* mask,
                          const PaintOptions& options) {
  const VUZE_ImageXObject& image = *object.image;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const bool is_soft_mask = dict.GetStream("SMask");
  VUZE_IndirectObjectStore& store = image.document().GetStore();
  if (!written)
    return CutResult::Failed;
  if (VUZE_Object* space = image.inline_color_space())
    written->dict->SetAt("ColorSpace", *space, store);
  // A soft mask wins over a stencil, which then goes unpainted.
  if (is_soft_mask && dict.GetStream("Mask"))
    written->dict->RemoveAt("Mask");
  if (mask) {
    std::optional<EncodedImage> written_mask = Written(*mask, nullptr, options.budget);
    // JPEG 2000 data painted in its components is decoded only as it is coded again.
    if (!written_mask && mask->planes)
      throw ImageRefusal(kLacksRows, image);
    if (!written_mask)
      return CutResult::Failed;
    VUZE_Stream& mask_stream =
        *store.Adopt(std::make_unique<VUZE_Stream>(std::move(written_mask->data), std::move(written_mask->dict)));
    written->dict->SetAt(is_soft_mask ? "SMask" : "Mask", mask_stream, store);
  }
  if (options.copy_images)
    object.image = EmptyCopy(image);
  if (!object.image->WriteEncoded(std::move(*written)))
    return CutResult::Failed;
  object.image->MakeStreamIndirect();
  KeepReplacement(*object.image, image, options.budget);
  return CutResult::Changed;
}

// Writes the coded data of an inline stencil in place of the stencil, still inline. mutool reads the data of an inline
// stencil of JPEG 2000 undecoded as its rows of bits, and poppler draws none such: the data's bytes beside the area
// hold what its codestream codes under it, so they change, and mutool draws other bits there. The data is written in
// hexadecimal, which no reader takes for the end of the image.
CutResult WriteInlineStencil(VUZE_ImageObject& object, EncodedImage written, const PaintOptions& options) {
  const VUZE_ImageXObject& image = *object.image;
  const std::span<const uint8_t> coded = written.data.Span();
  HeapBytes hex;
  if (!hex.AllocateUninitialized(CheckedSize(coded.size()) * 2 + 1))
    throw std::bad_alloc();
  constexpr char kDigits[] = "0123456789abcdef";
  for (size_t i = 0; i < coded.size(); ++i) {
    hex[2 * i] = static_cast<uint8_t>(kDigits[coded[i] >> 4]);
    hex[2 * i + 1] = static_cast<uint8_t>(kDigits[coded[i] & 0xF]);
  }
  hex[2 * coded.size()] = '>';
  VUZE_Array& filters = *written.dict->SetAt("Filter", PDF_NewArray());
  filters.AddName("ASCIIHexDecode");
  filters.AddName("JPXDecode");
  auto painted = std::make_shared<VUZE_ImageXObject>(image.document());
  painted->AdoptStream(std::make_unique<VUZE_Stream>(std::move(hex), std::move(written.dict)), /*is_inline=*/true);
  KeepReplacement(*painted, image, options.budget);
  object.image = std::move(painted);
  return CutResult::Changed;
}

// The components of a soft mask's JPEG 2000 data where there are several or a palette maps them; nothing otherwise, or
// where the data cannot be read.
std::shared_ptr<PaintedPlanes> ColoredPlanes(const VUZE_Stream& stream) {
  auto painted = std::make_shared<PaintedPlanes>();
  if (!painted->reader.LoadAllData(&stream, /*raw=*/false, 0, /*image=*/true) ||
      painted->reader.GetImageFilter() != "JPXDecode")
    return nullptr;
  painted->planes = CJPX_Planes::Open(painted->reader.Span());
  if (!painted->planes || (painted->planes->Planes().size() < 2 && !painted->planes->PaletteEntries()) ||
      painted->planes->Width() > INT32_MAX || painted->planes->Height() > INT32_MAX)
    return nullptr;
  painted->runs.resize(painted->planes->Planes().size());
  return painted;
}

// The samples of an image's soft mask, or else of its stencil mask, in their plain shape; nothing in `mask` for an
// image without either. False for a mask of a shape that is not plain.
bool MaskShape(const VUZE_ImageXObject& image, const ImageLoadOptions& load, std::optional<StoredSamples>& mask) {
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const VUZE_Stream* soft_mask = dict.GetStream("SMask");
  const VUZE_Stream* stencil = soft_mask ? nullptr : dict.GetStream("Mask");
  if (!soft_mask && !stencil)
    return true;
  // JPEG 2000 data need not state its depth, and its decoder gives samples of 8 bits.
  const VUZE_Dictionary* soft_dict = soft_mask ? soft_mask->GetDict() : nullptr;
  const bool is_jpeg2000 =
      soft_dict && !soft_dict->KeyExist("BitsPerComponent") && LastFilterName(*soft_dict) == "JPXDecode";
  mask = PlainShape(soft_mask ? soft_mask : stencil, 1,
                    is_jpeg2000 ? kJpeg2000Bits
                    : soft_dict ? soft_dict->GetInteger("BitsPerComponent")
                                : 1);
  if (mask && soft_dict && mask->is_coded && LastFilterName(*soft_dict) == "JPXDecode")
    mask->planes = ColoredPlanes(*soft_mask);
  if (mask && mask->planes) {
    const CJPX_Planes& planes = *mask->planes->planes;
    mask->width = static_cast<int>(planes.Width());
    mask->height = static_cast<int>(planes.Height());
    CheckedSize bytes = CheckedSize(static_cast<size_t>(std::min<uint64_t>(planes.HeldBytes(), SIZE_MAX)));
    for (const CJPX_Planes::Plane& plane : planes.Planes())
      bytes += CheckedSize(plane.width) * plane.height * ((plane.bits + 7) / 8);
    mask->most_bytes = bytes.ValueOr(SIZE_MAX);
    return true;
  }
  const std::optional<SampleLayout> space = mask && soft_dict && !mask->is_coded && soft_dict->KeyExist("ColorSpace")
                                                ? LoadColorInfo(image.document(), *soft_mask, load)
                                                : std::nullopt;
  if (space && space->components > 1)
    mask->most_bytes = ((CheckedSize(mask->width) * space->components * mask->bits + 7) / 8 * mask->height).ValueOr(0);
  return mask.has_value();
}

// The paint is chosen among the values of the palette's indexes, up to this many; among the ends and the middle of
// each component, up to this many components; and otherwise among all components at their ends.
constexpr uint32_t kMostPaletteCandidates = 1024;
constexpr size_t kMostMiddleComponents = 5;

// The ends and the middle of each range, in every combination, up to this many ranges; beyond, all at their least
// and all at their most.
struct SampleRange {
  int32_t least = 0;
  int32_t most = 0;
  bool is_signed = false;
};

std::vector<std::vector<int32_t>> EndsAndMiddles(std::span<const SampleRange> ranges) {
  const int choices = ranges.size() <= kMostMiddleComponents ? 3 : 2;
  int count = 1;
  for (size_t i = 0; i < ranges.size() && choices == 3; ++i)
    count *= choices;
  std::vector<std::vector<int32_t>> values;
  for (int candidate = 0; candidate < (choices == 3 ? count : 2); ++candidate) {
    values.emplace_back();
    int rest = candidate;
    for (const SampleRange& range : ranges) {
      const int choice = choices == 3 ? rest % 3 : candidate * 2;
      rest /= 3;
      const int32_t middle = range.is_signed ? 0 : static_cast<int32_t>((int64_t{range.most} + 1) / 2);
      values.back().push_back(choice == 0 ? range.least : choice == 1 ? middle : range.most);
    }
  }
  return values;
}

// Samples of the codestream's components that the paint may take, each with full opacity: every index of a palette,
// or the ends and the middle of each colour component. A palette that lacks the paint's colour may take it: where its
// index reaches beyond its entries, `added_entries` holds the ends and the middle of its columns, for the candidates
// after those of the palette's own indexes.
struct PaintCandidateList {
  std::vector<std::vector<int32_t>> samples;
  std::vector<std::vector<int32_t>> added_entries;
};

PaintCandidateList PaintCandidates(const CJPX_Planes& planes) {
  const std::span<const CJPX_Planes::Plane> components = planes.Planes();
  const std::vector<bool> opacity = planes.OpacityComponents();
  std::vector<size_t> colored;
  for (size_t component = 0; component < components.size(); ++component) {
    if (!opacity[component])
      colored.push_back(component);
  }
  std::vector<int32_t> opaque(components.size());
  for (size_t component = 0; component < components.size(); ++component)
    opaque[component] = opacity[component] ? components[component].Most() : components[component].Least();
  PaintCandidateList list;
  if (planes.PaletteEntries() && colored.size() == 1) {
    const CJPX_Planes::Plane& index = components[colored[0]];
    const int64_t indexes = int64_t{index.Most()} - index.Least() + 1;
    const int64_t count = std::min<int64_t>({planes.PaletteEntries(), kMostPaletteCandidates, indexes});
    std::vector<SampleRange> columns;
    for (const CJPX_Planes::PaletteColumn& column : planes.PaletteColumns())
      columns.push_back({column.Least(), column.Most(), column.is_signed});
    // Where the index cannot reach as many more, the columns all at their least and all at their most.
    if (count == planes.PaletteEntries())
      list.added_entries = EndsAndMiddles(columns);
    if (count + static_cast<int64_t>(list.added_entries.size()) > indexes && list.added_entries.size() > 2)
      list.added_entries = {list.added_entries.front(), list.added_entries.back()};
    if (count + static_cast<int64_t>(list.added_entries.size()) > indexes)
      list.added_entries.clear();
    for (int64_t value = 0; value < count + static_cast<int64_t>(list.added_entries.size()); ++value) {
      list.samples.push_back(opaque);
      list.samples.back()[colored[0]] = static_cast<int32_t>(index.Least() + value);
    }
    return list;
  }
  std::vector<SampleRange> ranges;
  for (const size_t component : colored)
    ranges.push_back({components[component].Least(), components[component].Most(), components[component].is_signed});
  for (const std::vector<int32_t>& values : EndsAndMiddles(ranges)) {
    list.samples.push_back(opaque);
    for (size_t i = 0; i < colored.size(); ++i)
      list.samples.back()[colored[i]] = values[i];
  }
  return list;
}

// Of those, the one whose colour, read as the image is, lies nearest to the paint. Where that is an entry added to the
// palette, the planes are coded with that entry added.
std::optional<std::vector<int32_t>> PlanesPaintValue(CJPX_Planes& planes, const VUZE_ImageXObject& image,
                                                     const ImageLoadOptions& options, Rgb255 color) {
  PaintCandidateList candidates = PaintCandidates(planes);
  if (!candidates.added_entries.empty() && !planes.SetAddedPaletteEntries(candidates.added_entries)) {
    candidates.samples.resize(candidates.samples.size() - candidates.added_entries.size());
    candidates.added_entries.clear();
  }
  std::optional<HeapBytes> data = planes.EncodeRow(candidates.samples);
  if (!data)
    return std::nullopt;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  auto probe_dict = PDF_NewDictionary();
  for (const CQX_ByteStringView key : {"ColorSpace", "Decode", "BitsPerComponent", "SMaskInData"}) {
    if (const VUZE_Object* value = dict.GetElement(key))
      probe_dict->SetAt(key, value->Clone());
  }
  probe_dict->SetAtName("Filter", "JPXDecode");
  const int count = static_cast<int>(candidates.samples.size());
  const std::unique_ptr<CQX_DIBitmap> colors =
      ProbeColors(image, options, std::move(*data), std::move(probe_dict), count);
  if (!colors)
    return std::nullopt;
  const size_t nearest = NearestCandidate(*colors, color, [](int) { return true; }).value_or(0);
  const size_t first_added = candidates.samples.size() - candidates.added_entries.size();
  std::vector<int32_t> paint = candidates.samples[nearest < first_added ? nearest : first_added];
  if (!planes.SetAddedPaletteEntries(nearest < first_added
                                         ? std::span<const std::vector<int32_t>>()
                                         : std::span(&candidates.added_entries[nearest - first_added], 1)))
    return std::nullopt;
  return paint;
}

// Paints the touched pixels of a mask to show all of the image, or, where `opaque` is false, none of it. Of a soft mask
// painted in the components of its JPEG 2000 data, they take the samples whose colour, read as the mask is, lies
// nearest to white or black. False where they cannot be found.
bool PaintMask(StoredSamples& mask, const Cover& cover, bool opaque, bool is_soft, const VUZE_ImageXObject& image,
               const ImageLoadOptions& load) {
  if (!mask.planes) {
    const uint32_t sample = opaque ? OpaqueSample(mask, is_soft) : TransparentSample(mask, is_soft);
    mask.Paint(cover, std::span(&sample, 1));
    return true;
  }
  VUZE_ImageXObject read_as_mask(image.document());
  read_as_mask.AdoptStream(std::make_unique<VUZE_Stream>(HeapBytes(), CloneObject(*mask.stream->GetDict())), false);
  PaintedPlanes& planes = *mask.planes;
  const uint8_t shade = opaque ? 255 : 0;
  const std::optional<std::vector<int32_t>> paint =
      PlanesPaintValue(*planes.planes, read_as_mask, load, Rgb255{shade, shade, shade});
  if (!paint)
    return false;
  planes.paint = *paint;
  const std::span<const CJPX_Planes::Plane> components = planes.planes->Planes();
  for (size_t component = 0; component < components.size(); ++component) {
    cover.ForEachRun(static_cast<int>(components[component].width), static_cast<int>(components[component].height),
                     [&](int y, int first, int end) {
                       planes.runs[component].push_back(
                           {static_cast<uint32_t>(y), static_cast<uint32_t>(first), static_cast<uint32_t>(end)});
                     });
  }
  return true;
}

// JPEG 2000 data is painted in the components that its codestream holds, each at its own size, depth and sign, and
// coded again losslessly in the file's own boxes, so that each viewer takes its colours as it took those of the
// original: from the dictionary's colour space where there is one, and otherwise from the data's colour box
// (ISO/IEC 15444-1), ICC profile, palette and channel definitions, of which opacity is kept too. It is decoded, painted
// and coded again a strip at a time, so images of any size take this route. Nothing where the image is of other data,
// where the data does not decode whole, where a mask is not of a plain shape, or where the budget cannot hold a strip
// and the data written: the other routes take those.
std::optional<CutResult> RedactInJpeg2000Components(VUZE_ImageObject& object, const VUZE_ContentHolder& holder,
                                                    const Cover& cover, const PaintOptions& options) {
  const VUZE_ImageXObject& image = *object.image;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const std::optional<FilterList> filters = PDF_GetFilterList(dict);
  // Without a colour space the image counts as a stencil, but JPEG 2000 data then has colours of its own, in which
  // mutool draws it even where the dictionary says that it is a stencil (poppler draws none such); of an inline
  // stencil, it reads the data undecoded as bits.
  if (!filters || !IsCodedAsImage(*filters) || filters->back().name != "JPXDecode")
    return std::nullopt;
  VUZE_StreamReader reader;
  if (!reader.LoadAllData(image.stream(), /*raw=*/false, 0, /*image=*/true) || reader.GetImageFilter() != "JPXDecode")
    return std::nullopt;
  const std::unique_ptr<CJPX_Planes> planes = CJPX_Planes::Open(reader.Span());
  if (!planes)
    return std::nullopt;
  const ImageLoadOptions load = {.form_resources = holder.resources(), .page_resources = holder.page_resources()};
  std::optional<StoredSamples> mask;
  if (!MaskShape(image, load, mask))
    return std::nullopt;
  // The data written again is held until it is kept, about as large as the samples at their own depth.
  CheckedSize written_bytes = 0;
  for (const CJPX_Planes::Plane& plane : planes->Planes())
    written_bytes += CheckedSize(plane.width) * plane.height * ((plane.bits + 7) / 8);
  const CheckedSize working = CheckedSize(static_cast<size_t>(std::min<uint64_t>(planes->HeldBytes(), SIZE_MAX))) +
                              written_bytes + (mask ? mask->ReadSize() * kWithDeflatedCopy : CheckedSize(0));
  const BudgetReservation reservation(options.budget, working, StoredBytes(image).ValueOr(SIZE_MAX));
  if (!reservation.granted())
    return std::nullopt;
  if (mask && !LoadSamples(*mask, image, options.budget))
    return std::nullopt;
  const std::optional<std::vector<int32_t>> paint = PlanesPaintValue(*planes, image, load, options.color);
  if (!paint)
    return std::nullopt;

  // As in the other routes, a touched pixel of the mask shows the paint, and over an image of one pixel the mask is
  // made transparent.
  const bool is_soft_mask = dict.GetStream("SMask");
  const uint32_t width = planes->Width(), height = planes->Height();
  const bool paints_pixels = !IsSinglePixel(static_cast<int>(width), static_cast<int>(height));
  const bool paints_mask = mask && !IsSinglePixel(mask->width, mask->height);
  const std::span<const CJPX_Planes::Plane> components = planes->Planes();
  std::vector<std::vector<PlaneRun>> runs(components.size());
  for (size_t component = 0; component < components.size() && paints_pixels; ++component) {
    const CJPX_Planes::Plane& plane = components[component];
    const auto add_run = [&](int y, int first, int end) {
      runs[component].push_back({static_cast<uint32_t>(y), static_cast<uint32_t>(first), static_cast<uint32_t>(end)});
    };
    cover.ForEachRun(static_cast<int>(plane.width), static_cast<int>(plane.height), add_run);
    if (paints_mask)
      cover.ForEachRunUnderMask(static_cast<int>(plane.width), static_cast<int>(plane.height), mask->width,
                                mask->height, add_run);
  }
  // Data of another size than the dictionary gives: mutool draws it at its own size, as painted above, and poppler
  // reads its pixels one after another in rows of the dictionary's width, so the pixels that it draws under the area
  // are painted too, and the dictionary keeps its claim.
  if (paints_pixels &&
      (width != static_cast<uint32_t>(image.width()) || height != static_cast<uint32_t>(image.height()))) {
    const uint64_t data_pixels = uint64_t{width} * height;
    cover.ForEachRun(image.width(), image.height(), [&](int y, int first, int end) {
      uint64_t index = uint64_t(y) * image.width() + first;
      const uint64_t last = std::min(uint64_t(y) * image.width() + end, data_pixels);
      while (index < last) {
        const uint64_t row = index / width, x = index % width, x_end = std::min<uint64_t>(width, x + last - index);
        for (size_t component = 0; component < components.size(); ++component) {
          const CJPX_Planes::Plane& plane = components[component];
          const uint64_t plane_row = row / plane.step_y, plane_first = x / plane.step_x;
          const uint64_t plane_end = std::min<uint64_t>(plane.width, (x_end - 1) / plane.step_x + 1);
          if (plane_row < plane.height && plane_first < plane_end)
            runs[component].push_back({static_cast<uint32_t>(plane_row), static_cast<uint32_t>(plane_first),
                                       static_cast<uint32_t>(plane_end)});
        }
        index += x_end - x;
      }
    });
  }
  std::optional<HeapBytes> data = RecodePainted(*planes, runs, *paint);
  if (!data || (paints_mask && !PaintMask(*mask, cover, paints_pixels, is_soft_mask, image, load)))
    return std::nullopt;
  std::unique_ptr<VUZE_Dictionary> written = WrittenDictionary(*image.stream(), "JPXDecode");
  if (const VUZE_Object* value = dict.GetElement("SMaskInData"))
    written->SetAt("SMaskInData", value->Clone());
  if (image.is_inline() && dict.GetBoolean("ImageMask"))
    return WriteInlineStencil(object, EncodedImage{std::move(written), std::move(*data)}, options);
  return WriteOwnSamples(object, EncodedImage{std::move(written), std::move(*data)}, mask ? &*mask : nullptr, options);
}

// Nothing for a stencil, and when the decoder of the image or a mask gives other samples than its dictionary
// describes: those take the bitmap route. The object gets an image of its own when the options say so.
std::optional<CutResult> RedactInOwnSamples(VUZE_ImageObject& object, const VUZE_ContentHolder& holder,
                                            const Cover& cover, const PaintOptions& options) {
  const VUZE_ImageXObject& image = *object.image;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const ImageLoadOptions load = {.form_resources = holder.resources(), .page_resources = holder.page_resources()};
  std::optional<SampleLayout> layout =
      image.is_stencil() ? std::nullopt
                         : LoadColorInfo(image.document(), *image.stream(), image.WithOwnColorSpace(load));
  // JPEG 2000 data need not state its depth, and its decoder gives samples of 8 bits; without a colour space, the
  // data's own is known only once it is decoded.
  const bool is_jpeg2000 = LastFilterName(dict) == "JPXDecode";
  if (layout && is_jpeg2000 && !dict.KeyExist("BitsPerComponent")) {
    layout->SetDepth(kJpeg2000Bits);
    layout->declared_bits = kJpeg2000Bits;
  }
  const bool has_declared_depth = layout && layout->bits == layout->declared_bits &&
                                  (is_jpeg2000 || layout->bits == dict.GetInteger("BitsPerComponent"));
  std::optional<StoredSamples> pixels =
      has_declared_depth && layout->space ? PlainShape(image.stream(), layout->components, layout->bits) : std::nullopt;
  if (!pixels)
    return std::nullopt;
  const VUZE_Stream* soft_mask = dict.GetStream("SMask");
  std::optional<StoredSamples> mask;
  if (!MaskShape(image, load, mask))
    return std::nullopt;
  const std::optional<std::vector<uint32_t>> paint = OwnPaintValue(image, load, *layout, options.color);
  if (!paint)
    return std::nullopt;

  const CheckedSize working = (pixels->Size() + (mask ? mask->ReadSize() : CheckedSize(0))) * kWithDeflatedCopy;
  const BudgetReservation reservation(options.budget, working, StoredBytes(image).ValueOr(SIZE_MAX));
  if (!reservation.granted())
    throw ImageRefusal(kOverBudget, image);
  if (!LoadSamples(*pixels, image, options.budget, &*layout) || (mask && !LoadSamples(*mask, image, options.budget)))
    return std::nullopt;
  // A touched pixel of a mask shows the paint, as one of the image does: a mask pixel made transparent would show
  // what lies behind the image beside the box, as far as the pixel reaches. Over an image of one pixel, which cannot
  // be painted, it is made transparent.
  const bool paints_pixels = !IsSinglePixel(pixels->width, pixels->height);
  const bool paints_mask = mask && !IsSinglePixel(mask->width, mask->height);
  if (paints_pixels)
    pixels->Paint(cover, *paint, paints_mask ? &*mask : nullptr);
  if (paints_mask && !PaintMask(*mask, cover, paints_pixels, soft_mask, image, load))
    return std::nullopt;

  return WriteOwnSamples(object, Written(*pixels, &*layout, options.budget), mask ? &*mask : nullptr, options);
}

// Of a stencil painted in the rows of bits of its JPEG data's samples, that data coded again with the blocks that hold
// a painted sample changed alone, each to give its samples exactly, and every other block kept: drawn small, mutool
// decodes JPEG data at a fraction of its size and reads its bits from that, so the rows deflated showed other bits
// beside the area in it. Nothing where the data is not of one component, or where the blocks cannot give the samples.
std::optional<EncodedImage> RecodedJpegStencil(const StoredSamples& bits, const VUZE_ImageXObject& image,
                                               const Cover& cover, MemoryBudget* budget) {
  if (bits.frame_width <= 0 || bits.frame_height <= 0)
    return std::nullopt;
  // The coefficients of each sample, the data read, decoded, and written again, and the painted samples.
  constexpr size_t kBytesPerSample = 16;
  const BudgetReservation reservation(
      budget, CheckedSize(static_cast<size_t>(bits.frame_width)) * bits.frame_height * kBytesPerSample);
  VUZE_StreamReader reader;
  if (!reservation.granted() || !reader.LoadAllData(image.stream(), /*raw=*/false, 0, /*image=*/true) ||
      PDF_IdentifyFilter(reader.GetImageFilter()).kind != FilterKind::Jpeg)
    return std::nullopt;
  StoredSamples touched = {bits.stream, bits.width, bits.height, 1, 1, {}};
  if (!touched.data.Allocate(touched.Size()))
    return std::nullopt;
  const uint32_t marked = 1;
  touched.Paint(cover, std::span(&marked, 1));
  std::optional<HeapBytes> data = jpeg::RecodeBlocks(reader.Span(), bits.Rows(), touched.data.Span(), bits.width);
  if (!data)
    return std::nullopt;
  return EncodedImage{WrittenDictionary(*bits.stream, "DCTDecode"), std::move(*data)};
}

// A stencil coded as JPEG is painted in the rows of bits that viewers read of its decoded samples, where it paints, as
// the bitmap route paints a stencil, and written deflated with its own entries. Nothing for other images.
std::optional<CutResult> RedactJpegStencil(VUZE_ImageObject& object, const Cover& cover, const PaintOptions& options) {
  const VUZE_ImageXObject& image = *object.image;
  const VUZE_Dictionary& dict = *image.stream()->GetDict();
  const std::optional<FilterList> filters = PDF_GetFilterList(dict);
  if (!dict.GetBoolean("ImageMask") || !filters || !IsCodedAsImage(*filters) ||
      filters->back().kind != FilterKind::Jpeg)
    return std::nullopt;
  std::optional<StoredSamples> bits = PlainShape(image.stream(), 1, 1);
  if (!bits)
    return std::nullopt;
  const BudgetReservation reservation(options.budget, bits->Size() * kWithDeflatedCopy,
                                      StoredBytes(image).ValueOr(SIZE_MAX));
  if (!reservation.granted())
    throw ImageRefusal(kOverBudget, image);
  if (!LoadSamples(*bits, image, options.budget) || bits->is_coded)
    return std::nullopt;
  if (IsSinglePixel(bits->width, bits->height))
    return WriteOwnSamples(object, Written(*bits, nullptr, options.budget), nullptr, options);
  const uint32_t sample = OpaqueSample(*bits, /*is_soft=*/false);
  bits->Paint(cover, std::span(&sample, 1));
  std::optional<EncodedImage> recoded = RecodedJpegStencil(*bits, image, cover, options.budget);
  return WriteOwnSamples(object, recoded ? std::move(recoded) : Written(*bits, nullptr, options.budget), nullptr,
                         options);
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
  if (const std::optional<CutResult> components = RedactInJpeg2000Components(object, holder, cover, options))
    return *components;
  if (const std::optional<CutResult> stencil = RedactJpegStencil(object, cover, options))
    return *stencil;
  if (const std::optional<CutResult> own = RedactInOwnSamples(object, holder, cover, options))
    return *own;
  const std::optional<CRedactImageInfo> info = Decode(image, holder, options.budget);
  if (!info)
    throw ImageRefusal("an image under a marker cannot be decoded", image);
  const bool paints_pixels = !IsSinglePixel(info->pixels->GetWidth(), info->pixels->GetHeight());
  const bool paints_mask = info->mask && !IsSinglePixel(info->mask->GetWidth(), info->mask->GetHeight());
  if (!paints_pixels && !paints_mask)
    return CutResult::Untouched;
  // As in own samples, a touched pixel of the mask shows the paint where the image can be painted.
  if (paints_pixels)
    cover.Paint(*info->pixels, PaintValue(*info->pixels, options.color), paints_mask ? info->mask.get() : nullptr);
  if (paints_mask) {
    const uint8_t opaque = info->mask->GetBpp() == 1 ? 1 : 0xFF;
    cover.Paint(*info->mask, {static_cast<uint8_t>(paints_pixels ? opaque : 0)});
  }

  // Decoding is over, but its bitmaps stay until they are written.
  const BudgetReservation written(options.budget, WrittenBytes(*info));
  if (!written.granted())
    throw ImageRefusal(kOverBudget, image);
  // JPEG 2000 is coded again while its encoder's copy fits in the budget and stays small; else the image is deflated.
  const double pixels = PixelCount(info->pixels->GetWidth(), info->pixels->GetHeight());
  const bool codes_jpeg2000 = info->was_jpeg2000 && pixels <= kMostJpeg2000Pixels;
  const BudgetReservation encoding(
      options.budget, CheckedSize(codes_jpeg2000 ? static_cast<size_t>(pixels) : 0) * kJpeg2000EncoderBytesPerPixel);
  if (options.copy_images)
    object.image = EmptyCopy(image);
  if (!Write(*info, *object.image, codes_jpeg2000 && encoding.granted()))
    throw ImageRefusal("an image under a marker cannot be written again", image);
  KeepReplacement(*object.image, image, options.budget);
  return CutResult::Changed;
}

}  // namespace redaction
