#include "redaction/cut/box.h"

#include "color/unit_sample.h"
#include "content/page/generator/content_generator.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "document/document.h"

namespace redaction {
namespace {

// The box is painted this much beyond where it is cut, more than the cutters allow for rounding, so that no seam of
// what was cut shows beside it.
constexpr float kPaintAllowance = 0.01f;

// A path without points, painted as every box is.
std::unique_ptr<VUZE_PathObject> MakeBlankShape(Rgb255 color) {
  auto shape = std::make_unique<VUZE_PathObject>();
  shape->CreateMissingStates();
  const float components[] = {SampleToUnit(color.r), SampleToUnit(color.g), SampleToUnit(color.b)};
  shape->color_state.SetColor(PaintTarget::Fill, VUZE_ColorSpace::StockSpace(ColorFamily::DeviceRGB), components);
  // Not stroked: a line would paint beyond what was cut.
  shape->fill_type = FillType::EvenOdd;
  return shape;
}

std::unique_ptr<VUZE_PathObject> MakeShape(const VUZE_PathObject& blank, const CRedactionArea& area) {
  std::unique_ptr<VUZE_PathObject> shape = CloneKind(blank);
  CQX_RectF painted = area.box;
  painted.Inflate(kPaintAllowance, kPaintAllowance);
  // In the order of the re operator, which is how an upright box is then written.
  const CQX_PathPoint corners[] = {{painted.left, painted.bottom, kPathMoveTo},
                                   {painted.right, painted.bottom, kPathLineTo},
                                   {painted.right, painted.top, kPathLineTo},
                                   {painted.left, painted.top, kPathLineTo},
                                   {painted.left, painted.bottom, kPathLineTo | kPathClose}};
  CQX_Path& path = shape->path;
  path.TrimPoints(0);
  if (!path.AppendPoints(corners))
    return nullptr;
  const CQX_AffineMatrix to_page = area.matrix.Inverse();
  path.Transform(&to_page);
  return shape;
}

VUZE_Stream& AddFormStream(VUZE_Document& document, const CQX_RectF& bounds) {
  VUZE_Stream& stream = *document.GetStore().Adopt(std::make_unique<VUZE_Stream>());
  VUZE_Dictionary& dict = *stream.GetDict();
  dict.SetAtName("Type", "XObject");
  dict.SetAtName("Subtype", "Form");
  dict.SetAtInteger("FormType", 1);
  dict.SetAtMatrix("Matrix", {});
  dict.SetAtRect("BBox", bounds);
  dict.SetAt("Resources", PDF_NewDictionary())->SetAt("ProcSet", PDF_NewArray())->AddName("PDF");
  return stream;
}

}  // namespace

bool AddRedactionBox(VUZE_Page& page, std::span<const CRedactionArea> areas, Rgb255 color, ResourceUse& resources) {
  if (areas.empty())
    return true;
  const std::unique_ptr<VUZE_PathObject> blank = MakeBlankShape(color);
  std::vector<std::unique_ptr<VUZE_PathObject>> shapes;
  shapes.reserve(areas.size());
  CQX_RectF bounds;
  for (const CRedactionArea& area : areas) {
    std::unique_ptr<VUZE_PathObject> shape = MakeShape(*blank, area);
    if (!shape)
      return false;
    if (shapes.empty())
      bounds = shape->path.GetBoundingBox();
    else
      bounds.Union(shape->path.GetBoundingBox());
    shapes.push_back(std::move(shape));
  }
  VUZE_Document& document = *page.document();
  auto box = std::make_unique<VUZE_FormObject>();
  box->CreateMissingStates();
  box->form = std::make_unique<VUZE_FormXObject>(document, nullptr, AddFormStream(document, bounds));
  for (std::unique_ptr<VUZE_PathObject>& shape : shapes)
    box->form->Append(std::move(shape));
  // Nothing draws the page again, so the box of all the paths will do for the form's and theirs.
  box->bbox = bounds;
  if (!VUZE_ContentGenerator(box->form.get()).GenerateAll())
    return false;
  // Its boxes are painted in a device colour, which takes no name.
  resources.NoteNamesNothing(*box->form->form_stream());
  page.Append(std::move(box));
  return true;
}

}  // namespace redaction
