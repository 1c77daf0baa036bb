/*
 * Draws two centred lines of text and a square picture at each end across the top of a document's
 * first page, and lays links over both pictures and over the middle piece of each line.
 * `BuildBannerPage` prepares the fonts and the parsed page, `BannerPainter` appends objects to
 * that page, and the content generator finally writes them out as page content. The painter takes
 * its measures from the crop box when it is constructed, so the page must be bound to its
 * dictionary first. A false result does not take back fonts or link annotations that were already
 * added.
 */
#include "addin/followup/banner.h"

#include <array>

#include "addin/followup/link_annotation.h"
#include "content/font/encoding/encoding_table.h"
#include "content/font/font.h"
#include "content/page/color/color_space.h"
#include "content/page/generator/content_generator.h"
#include "content/page/image/image_object.h"
#include "content/page/objects/text_object.h"
#include "content/page/page.h"
#include "content/resources/font_dictionaries.h"
#include "document/document.h"

namespace {

// The middle piece of a line is its link.
using Line = std::array<CQX_ByteStringView, 3>;
constexpr size_t kLinkPiece = 1;
constexpr Line kFirstLine = {
    "-  This redacted document is protected by Microsoft RMS. To view the full content, you must download an updated "
    "application from ",
    "here ", "-"};
constexpr Line kSecondLine = {"[Visit ", "Tolva website ", "to learn more how this PDF was created]"};

using Rgb = std::array<float, 3>;
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kBlue = {0, 0, 1};

// In points on a page of the width of A4, measured from its top; other pages scale with their width.
constexpr float kDesignWidth = 595;
constexpr float kTextSize = 8;
// Distances down from the top of the crop box. On a page 595 points wide this baseline lies 21
// points down, on one of 1190 points 42.
constexpr float kFirstBaseline = 21;
constexpr float kSecondBaseline = 33;
constexpr float kPictureBottom = 40;
// Shares of the page's width, and of the margin.
constexpr float kMargin = 0.087f;
// On a page 595 points wide the margin is about 51.8 points and a picture's side about 31.8.
constexpr float kPictureSize = 0.615f;

class BannerPainter {
 public:
  // The initialisers run in the order in which the fields are declared: the scale and the margin
  // read the box, and `Points` reads the scale. Reordering the fields would make these read values
  // that are not yet set.
  BannerPainter(VUZE_Page& page, const VUZE_Font& regular)
      : page_(page),
        box_(page.crop_box()),
        scale_(box_.Width() / kDesignWidth),
        margin_(kMargin * box_.Width()),
        space_(Points(regular.StringWidth(" "))) {}

  // The picture's right edge meets the inner edge of the margin, as the right picture's left edge
  // does on the other side.
  [[nodiscard]] bool AddLeftPicture(const BannerLink& link) {
    return AddPicture(link, box_.left + margin_ - PictureSide());
  }
  [[nodiscard]] bool AddRightPicture(const BannerLink& link) { return AddPicture(link, box_.right - margin_); }

  void AddCentredLine(const Line& line, const std::shared_ptr<VUZE_Font>& font, float baseline,
                      std::string_view address) {
    // The whole width is needed before the first piece can be placed. Three pieces have two gaps.
    float width = space_ * (line.size() - 1);
    for (CQX_ByteStringView piece : line)
      width += Points(font->StringWidth(piece));
    float x = box_.left + (box_.Width() - width) / 2;
    // PDF coordinates grow upwards, so a distance from the top is subtracted.
    const float y = box_.top - baseline * scale_;
    for (size_t i = 0; i < line.size(); ++i) {
      const float end = x + Points(font->StringWidth(line[i]));
      AddText(line[i], font, i == kLinkPiece ? kBlue : kBlack, x, y);
      if (i == kLinkPiece)
        AddLink(CQX_RectF::FromCorners(x, y, end, y + Points(font->GetAscent() - font->GetDescent())), address);
      x = end + space_;
    }
  }

 private:
  // Font metrics count in thousandths of the text size. A width of 500 at size 8 and scale 1 gives
  // 4 points.
  float Points(int thousandths) const { return static_cast<float>(thousandths) * kTextSize * scale_ / 1000; }
  float PictureSide() const { return kPictureSize * margin_; }

  bool AddPicture(const BannerLink& link, float x) {
    auto object = std::make_unique<VUZE_ImageObject>();
    object->image = std::make_shared<VUZE_ImageXObject>(*page_.document());
    if (!object->image->WriteBitmap(link.picture))
      return false;
    // An image fills the unit square of its own space, so the matrix stretches it to the picture's
    // side and puts its lower left corner at the given point.
    object->Transform(CQX_AffineMatrix(PictureSide(), 0, 0, PictureSide(), x, box_.top - kPictureBottom * scale_));
    // The area is that of the placed object, so this comes after the transform and before the
    // object is moved into the page.
    AddLink(object->bbox, link.address);
    page_.Append(std::move(object));
    return true;
  }

  void AddText(CQX_ByteStringView text, const std::shared_ptr<VUZE_Font>& font, const Rgb& color, float x, float y) {
    auto object = std::make_unique<VUZE_TextObject>();
    object->text_state.SetFont(font);
    object->text_state.GetWritable().font_size = kTextSize * scale_;
    object->color_state.SetFillColor(VUZE_ColorSpace::StockSpace(ColorFamily::DeviceRGB), color);
    object->SetTextBytes(text);
    object->MoveTo(x, y);
    page_.Append(std::move(object));
  }

  void AddLink(const CQX_RectF& area, std::string_view address) {
    AddLinkAnnotation(*page_.document(), *page_.dict(), area, CQX_ByteString(address));
  }

  VUZE_Page& page_;
  const CQX_RectF box_;
  const float scale_;
  const float margin_;
  // The regular font's space serves as the gap in both lines, also in the bold one.
  const float space_;
};

}  // namespace

bool BuildBannerPage(VUZE_Document& document, const BannerLink& download, const BannerLink& website) {
  VUZE_Dictionary* first_page = document.GetPage(0);
  const VUZE_EncodingTable encoding(BaseEncoding::WinAnsi);
  const std::shared_ptr<VUZE_Font> regular = AddStandardFont(document, "TimesNewRoman", &encoding);
  const std::shared_ptr<VUZE_Font> bold = AddStandardFont(document, "Times-Bold", &encoding);
  if (!first_page || !regular || !bold)
    return false;
  VUZE_Page page;
  page.BindPageDict(document, first_page);
  page.ParseAll();
  // Writing the page back would drop what was not read.
  if (!page.IsFullyParsed() || page.issues.lost_content)
    return false;

  BannerPainter painter(page, *regular);
  if (!painter.AddLeftPicture(download))
    return false;
  painter.AddCentredLine(kFirstLine, bold, kFirstBaseline, download.address);
  painter.AddCentredLine(kSecondLine, regular, kSecondBaseline, website.address);
  // The generator runs last, because it writes what has been appended until then. If the right
  // picture fails, no content is written.
  return painter.AddRightPicture(website) && VUZE_ContentGenerator(&page).GenerateAll();
}
