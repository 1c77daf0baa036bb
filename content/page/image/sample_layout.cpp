/*
 * Works out from an image's dictionary how its samples are laid out, before a decoder is opened.
 * LoadColorInfo settles size, depth and either a colour space or a stencil, and leaves the space
 * open for JPEG 2000 data that names none. UseDeviceSpace fills that gap once the component count
 * is known.
 */
#include "content/page/image/sample_layout.h"

#include "content/page/color/device_cs.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"
#include "document/filters/filter_list.h"

namespace {

ColorSpaceRef FindSpace(VUZE_Document& document, const VUZE_Stream& stream, const ImageLoadOptions& options) {
  VUZE_DocResourceCache* cache = document.GetDocResourceCache();
  if (!cache)
    return nullptr;
  // A space given by the caller overrides the dictionary's.
  VUZE_Object* object = options.color_space ? options.color_space : stream.GetDict()->GetElementValue("ColorSpace");
  // A stream that is not indirect, such as an inline image, looks up names in the form's resources
  // first and then in the page's.
  const bool uses_form = options.form_resources && !stream.IsIndirect();
  const ColorSpaceRef space = uses_form ? cache->GetColorSpace(object, options.form_resources) : nullptr;
  return space ? space : cache->GetColorSpace(object, options.page_resources);
}

}  // namespace

bool SampleLayout::UseDeviceSpace(int component_count) {
  const std::optional<ColorFamily> family = VUZE_DeviceCS::FamilyWithComponents(component_count);
  space = family ? VUZE_ColorSpace::StockSpace(*family) : nullptr;
  // The count is stored even when no device space fits.
  components = component_count;
  return space != nullptr;
}

std::optional<SampleLayout> LoadColorInfo(VUZE_Document& document, const VUZE_Stream& stream,
                                          const ImageLoadOptions& options) {
  const VUZE_Dictionary& dict = *stream.GetDict();
  SampleLayout layout;
  layout.width = dict.GetInteger("Width");
  layout.height = dict.GetInteger("Height");
  layout.declared_bits = dict.GetInteger("BitsPerComponent");
  layout.SetDepth(layout.declared_bits);
  if (layout.width < 1 || layout.height < 1)
    return std::nullopt;

  if (dict.GetInteger("ImageMask") == 0) {
    if (dict.KeyExist("ColorSpace")) {
      layout.space = FindSpace(document, stream, options);
      if (!layout.space || layout.space->family() == ColorFamily::Pattern)
        return std::nullopt;
      layout.components = static_cast<int>(layout.space->component_count());
      return layout;
    }
    // Zero components and a null space tell JpxSamples to take the space from the data.
    if (LastFilterName(dict) == "JPXDecode")
      return layout;
    // One-bit data with neither a space nor a "Mask" is treated as a stencil, even without
    // "ImageMask".
    if (dict.KeyExist("Mask") || layout.bits != 1)
      return std::nullopt;
  }
  layout.is_stencil = true;
  layout.components = 1;
  layout.SetDepth(1);
  return layout;
}

CQX_ByteStringView LastFilterName(const VUZE_Dictionary& dict) {
  // The last filter in the list is the one that yields the samples.
  const std::optional<FilterList> filters = PDF_GetFilterList(dict);
  return filters && !filters->empty() ? filters->back().name : CQX_ByteStringView();
}
