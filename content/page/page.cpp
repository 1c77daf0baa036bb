/*
 * Binds a page to its dictionary and works out how it is shown. BindPageDict looks up the
 * resources, boxes and rotation, inherited ones included, and LoadGeometry turns them into the
 * displayed size and display matrix. Parsing goes to a loader through BeginParse and needs a bound
 * page.
 */
#include "content/page/page.h"

#include "content/page/parser/content_loader.h"
#include "document/module_manager.h"
#include "document/objects/objects.h"

namespace {

constexpr CQX_RectF kUsLetter = CQX_RectF::FromCorners(0, 0, 612, 792);
constexpr float kSizeWithoutDictionary = 100;

// Moves the corner that is lower left after rotation to the origin. For one turn of the box 0 0
// 612 792, x becomes y and y becomes 612 - x, so (612, 0) lands on (0, 0).
CQX_AffineMatrix DisplayMatrix(const CQX_RectF& box, int rotation) {
  switch (rotation) {
    case 1:
      return {0, -1, 1, 0, -box.bottom, box.right};
    case 2:
      return {-1, 0, 0, -1, box.right, box.top};
    case 3:
      return {0, 1, -1, 0, box.top, -box.left};
    default:
      return {1, 0, 0, 1, -box.left, -box.bottom};
  }
}

}  // namespace

VUZE_Page::VUZE_Page() = default;
VUZE_Page::~VUZE_Page() = default;

void VUZE_Page::RenderCacheDeleter::operator()(VUZE_PageRenderCache* cache) const {
  VUZE_ModuleManager::Get()->GetRenderModule()->DestroyPageCache(cache);
}

void VUZE_Page::BindPageDict(VUZE_Document& document, VUZE_Dictionary* page_dict, bool create_render_cache) {
  document_ = &document;
  dict_ = page_dict;
  if (create_render_cache && !render_cache_)
    render_cache_.reset(VUZE_ModuleManager::Get()->GetRenderModule()->CreatePageCache(*this));
  const VUZE_Object* resources = LookupInherited(dict_, "Resources");
  page_resources_ = resources_ = resources ? resources->GetDict() : nullptr;
  if (!dict_) {
    width_ = height_ = kSizeWithoutDictionary;
    return;
  }
  LoadGeometry();
  group_ = {.is_group = true, .isolated = true, .color_space = nullptr};
  LoadTransparencyGroup();
}

CQX_RectF VUZE_Page::InheritedBox(CQX_ByteStringView key) const {
  const auto* array = ObjectCast<VUZE_Array>(LookupInherited(dict_, key));
  CQX_RectF box = array ? array->GetRect() : CQX_RectF();
  box.Normalize();
  return box;
}

void VUZE_Page::LoadGeometry() {
  const VUZE_Object* degrees = LookupInherited(dict_, "Rotate");
  // A remainder keeps its sign, hence the added 4: -90 gives -1, then 3, and 450 gives 5, then 1.
  rotation_ = degrees ? (degrees->GetInteger() / 90 % 4 + 4) % 4 : 0;

  CQX_RectF media_box = InheritedBox("MediaBox");
  if (media_box.IsEmpty())
    media_box = kUsLetter;
  crop_box_ = InheritedBox("CropBox");
  if (crop_box_.IsEmpty())
    crop_box_ = media_box;
  // Must precede the bleed box and the size, which both derive from the clipped box. A bleed box
  // that the page gives itself is not clipped.
  crop_box_.Intersect(media_box);
  bleed_box_ = InheritedBox("BleedBox");
  if (bleed_box_.IsEmpty())
    bleed_box_ = crop_box_;

  width_ = crop_box_.Width();
  height_ = crop_box_.Height();
  if (rotation_ % 2 != 0)
    std::swap(width_, height_);
  display_matrix_ = DisplayMatrix(crop_box_, rotation_);
}

void VUZE_Page::StartParse(const ParseOptions& options, bool clear_first) {
  BeginParse(clear_first, [&](VUZE_ContentLoader& loader) { loader.StartPage(*this, options); });
}

void VUZE_Page::ParseAll(const ParseOptions& options, bool clear_first) {
  StartParse(options, clear_first);
  ContinueParse(nullptr);
}
