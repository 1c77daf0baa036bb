/*
 * Feeds pages to Leptonica's correlation classifier and converts bitmaps between its layout and
 * that of the codec. AddPage copies a page into a wider frame, has it classified, and reads back
 * just the shapes which that page added, with the frame taken off their positions. Class numbers
 * run on over all pages of one Classifier, and Template turns such a number into an image.
 * Failures come back as empty optionals.
 */
#include "codec/jbig2/encoder/classifier.h"

#include <leptonica/allheaders.h>

namespace jbig2 {
namespace {

constexpr int kMaxComponentSide = 9999;
constexpr int kWordPixels = 32;
// The white frame that Leptonica keeps around a template.
constexpr int kTemplateBorder = 6;
// Leptonica aligns a shape within such a frame, and misses by a pixel where the page's edge cuts the frame off.
constexpr int kPageMargin = kWordPixels;

struct LeptonicaDestroyer {
  void operator()(PIX* pix) const { pixDestroy(&pix); }
  void operator()(BOXA* boxes) const { boxaDestroy(&boxes); }
};
using PixPtr = std::unique_ptr<PIX, LeptonicaDestroyer>;

// The static makes this run once for the whole process. It has to come before the first PIX, so
// that pixel memory is freed by the same allocator that gave it.
void ConfigureLeptonica() {
  [[maybe_unused]] static const bool is_configured = [] {
    setMsgSeverity(L_SEVERITY_NONE);
    leptSetStderrHandler([](const char*) {});
    setPixMemoryManager(QxMemAlloc, QxMemFreeCallback);
    return true;
  }();
}

// Leptonica's rows are native words with the first pixel in the top bit.
l_uint32* RowOf(PIX& pix, int y) {
  return pixGetData(&pix) + static_cast<size_t>(y) * static_cast<size_t>(pixGetWpl(&pix));
}

PixPtr CopyWithMargin(const Jbig2Bitmap& page) {
  // The product is checked as well as the sides, so a page whose pixel count overflows yields no
  // PIX.
  const CQX_CheckedInt32 width = CQX_CheckedInt32(page.width) + 2 * kPageMargin;
  const CQX_CheckedInt32 height = CQX_CheckedInt32(page.height) + 2 * kPageMargin;
  PixPtr pix((width * height).IsValid() ? pixCreate(width.Value(), height.Value(), 1) : nullptr);
  for (int y = 0; pix && y < page.height; ++y) {
    // The margin is one whole word, so page rows start on a word boundary and need no shifting.
    l_uint32* word = RowOf(*pix, y + kPageMargin) + kPageMargin / kWordPixels;
    // A row of 40 pixels writes two words, and the second reaches 24 pixels into the right margin,
    // which has room for them.
    for (int x = 0; x < page.width; x += kWordPixels)
      *word++ = static_cast<l_uint32>(PixelWindow(page, x, y) >> kWordPixels);
  }
  return pix;
}

// The classifier would pass over larger ones without a word.
bool HasOnlySmallComponents(PIX& page) {
  // No shape can be larger than its page, so the costly search is left for big pages.
  if (pixGetWidth(&page) <= kMaxComponentSide && pixGetHeight(&page) <= kMaxComponentSide)
    return true;
  const std::unique_ptr<BOXA, LeptonicaDestroyer> boxes(pixConnCompBB(&page, 8));
  int width = 0;
  int height = 0;
  return boxes && boxaSizeRange(boxes.get(), nullptr, nullptr, &width, &height) == 0 && width <= kMaxComponentSide &&
         height <= kMaxComponentSide;
}

}  // namespace

void Classifier::Destroyer::operator()(JbClasser* classer) const {
  jbClasserDestroy(&classer);
}

std::optional<Classifier> Classifier::Create(float threshold, float weight) {
  ConfigureLeptonica();
  JbClasser* classer =
      jbCorrelationInitWithoutComponents(JB_CONN_COMPS, kMaxComponentSide, kMaxComponentSide, threshold, weight);
  return classer ? std::optional(Classifier(classer)) : std::nullopt;
}

std::optional<std::vector<Component>> Classifier::AddPage(const Jbig2Bitmap& page) {
  // Shapes are numbered through all pages, and baseindex is where this page's begin. Adding the
  // page moves it to their end.
  const int first = classer_->baseindex;
  const PixPtr pix = CopyWithMargin(page);
  if (!pix || !HasOnlySmallComponents(*pix) || jbAddPage(classer_.get(), pix.get()) != 0 ||
      jbGetLLCorners(classer_.get()) != 0)
    return std::nullopt;
  std::vector<Component> components;
  for (int i = first; i < classer_->baseindex; ++i) {
    Component component = {};
    if (numaGetIValue(classer_->naclass, i, &component.symbol_class) != 0 ||
        ptaGetIPt(classer_->ptall, i, &component.x, &component.y) != 0)
      return std::nullopt;
    components.push_back({component.symbol_class, component.x - kPageMargin, component.y - kPageMargin});
  }
  return components;
}

int Classifier::ClassCount() const {
  return pixaGetCount(classer_->pixat);
}

std::optional<CJBig2_Image> Classifier::Template(int symbol_class) const {
  // The clone shares its pixels with the classifier, but removing the border makes a new image, so
  // the byte swap below leaves the classifier's template as it was.
  const PixPtr framed(pixaGetPix(classer_->pixat, symbol_class, L_CLONE));
  const PixPtr pix(pixRemoveBorder(framed.get(), kTemplateBorder));
  if (!pix || pixEndianByteSwap(pix.get()) != 0)
    return std::nullopt;
  std::optional<CJBig2_Image> image = CJBig2_Image::Create(pixGetWidth(pix.get()), pixGetHeight(pix.get()));
  // The words are now in byte order. Each copy takes the stride of the target, so a Leptonica row
  // must be at least that long.
  for (int y = 0; image && y < image->height(); ++y)
    QxMemCopy(image->Row(y), RowOf(*pix, y), image->stride());
  return image;
}

}  // namespace jbig2
