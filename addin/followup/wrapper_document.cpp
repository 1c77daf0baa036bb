/*
 * Makes the PDF for readers without rights in two passes. Redaction reads the wrapper and writes
 * the scratch file, then AddBannerToWrapper parses the scratch file, adds two linked pictures as a
 * banner and writes the result over the wrapper. The pictures are PNG resources of the module,
 * decoded into bitmaps by LoadPngResourceBitmap.
 */
#include "addin/followup/wrapper_document.h"

#include <algorithm>

#include "addin/followup/banner.h"
#include "addin/module/module.h"
#include "addin/resources/resource.h"
#include "addin/ribbon/website.h"
#include "baselib/win/wide_text.h"
#include "codec/module_registry.h"
#include "codec/png/png_module.h"
#include "content/startup/pdf_library.h"
#include "core/platform/system.h"
#include "document/module_manager.h"
#include "document/parser/parser.h"
#include "document/writer/creator.h"
#include "graphics/bitmap/dib_bitmap.h"
#include "redaction/redact_file.h"

namespace {

constexpr double kDisplayGamma = 2.2;

QxPixelFormat FormatOf(PngColorType type) {
  if (type == PngColorType::RgbAlpha)
    return QxFormatArgb;
  return type == PngColorType::Rgb ? QxFormatRgb : QxFormatInvalid;
}

// The alpha stays straight, as a soft mask needs it.
std::unique_ptr<CQX_DIBitmap> LoadPngResourceBitmap(int resource_id) {
  const std::string_view png = LoadModuleResource(L"PNG", resource_id);
  ICodec_PngModule* codec = VUZE_ModuleManager::Get()->GetCodecModule()->GetPngModule();
  const auto decoder = codec->CreateDecoderFromMemory({reinterpret_cast<const uint8_t*>(png.data()), png.size()});
  if (!decoder)
    return nullptr;
  // Palette and grey pictures become RGB here and 16-bit channels shrink to 8 bits, so FormatOf
  // has only RGB with or without alpha to map. The size and colour type are read after the
  // transforms for that reason.
  decoder->SetTransforms(
      {.strip_16_bits = true, .expand_gray = true, .expand_palette = true, .gray_to_rgb = true, .bgr = true});
  decoder->SetGamma(kDisplayGamma);
  if (!decoder->ApplyTransforms())
    return nullptr;

  auto bitmap = CQX_DIBitmap::Make(decoder->GetWidth(), decoder->GetHeight(), FormatOf(decoder->GetColorType()));
  const std::span<const uint8_t> pixels = decoder->ReadImage();
  if (!bitmap || pixels.empty())
    return nullptr;
  const size_t row_size = decoder->GetRowSize();
  // Rows are copied one at a time, so the bitmap's row length need not equal the decoder's. With a
  // row size of 400, row 2 comes from bytes 800 to 1199.
  for (int row = 0; row < decoder->GetHeight(); ++row)
    std::ranges::copy(pixels.subspan(row * row_size, row_size), bitmap->GetWritableScanline(row));
  return bitmap;
}

}  // namespace

bool MakeWrapperDocument(const std::wstring& wrapper, const std::wstring& scratch, const RedactionNames& marks,
                         bool color_only) {
  // The paths swap roles between the passes. If redaction fails, the second pass does not run and
  // the wrapper is not written from the scratch file.
  return RedactPDFByColor(CQX_WideString(wrapper), CQX_WideString(scratch), kRedactionMarkerColor, &marks,
                          color_only) &&
         AddBannerToWrapper(scratch, wrapper);
}

bool AddBannerToWrapper(const std::wstring& source, const std::wstring& wrapper) {
  QxDebugOutput(L"add banner to wapper...");
  if (!InitPdfLibrary())
    return false;
  VUZE_Parser parser;
  if (parser.StartParse(source.c_str()) != ParseResult::Success)
    return false;
  const auto padlock = LoadPngResourceBitmap(IDB_PADLOCK);
  const auto logo = LoadPngResourceBitmap(IDB_LOGO);
  const std::string download = WideToUtf8(GetWebsiteLink(L"redaction_here"));
  const std::string website = WideToUtf8(GetWebsiteLink(L"redaction_tolva"));
  if (!padlock || !logo || !BuildBannerPage(*parser.GetDocument(), {*padlock, download}, {*logo, website}))
    return false;

  QxDebugOutput(L"generate wapper with banner...");
  // The creator works on the parser's document, which now has the banner, so the parser must live
  // until Create returns.
  VUZE_Creator creator(parser.GetDocument());
  creator.SetCompressMetadata(false);
  return creator.Create(wrapper.c_str());
}
