#include "redaction/cut/box.h"

#include "codec/color/unit_sample.h"
#include "pdf/document/document.h"
#include "pdf/page/generator/content_generator.h"
#include "pdf/page/objects/form_object.h"
#include "pdf/page/objects/path_object.h"

namespace redaction {
namespace {

// The box is painted this much beyond where it is cut, more than the cutters allow for rounding, so that no seam of
// what was cut shows beside it.
constexpr float kPaintAllowance = 0.01f;

std::unique_ptr<VUZE_PathObject> MakeShape(const CRedactionArea& area, Rgb255 color) {
  auto shape = std::make_unique<VUZE_PathObject>();
  CQX_RectF painted = area.box;
  painted.Inflate(kPaintAllowance, kPaintAllowance);
  CQX_Path& path = shape->path.GetWritable();
  if (!path.AppendRect(painted.left, painted.bottom, painted.right, painted.top))
    return nullptr;
  const CQX_AffineMatrix to_page = area.matrix.Inverse();
  path.Transform(&to_page);
  shape->CreateMissingStates();
  const float components[] = {SampleToUnit(color.r), SampleToUnit(color.g), SampleToUnit(color.b)};
  shape->color_state.SetColor(PaintTarget::Fill, VUZE_ColorSpace::StockSpace(ColorFamily::DeviceRGB), components);
  // Not stroked: a line would paint beyond what was cut.
  shape->fill_type = FillType::EvenOdd;
  shape->ComputeBBox();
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

bool AddRedactionBox(VUZE_Page& page, const CRedactionArea& area, Rgb255 color) {
  std::unique_ptr<VUZE_PathObject> shape = MakeShape(area, color);
  if (!shape)
    return false;
  VUZE_Document& document = *page.document();
  auto box = std::make_unique<VUZE_FormObject>();
  box->CreateMissingStates();
  box->form =
      std::make_unique<VUZE_FormXObject>(document, nullptr, AddFormStream(document, shape->path->GetBoundingBox()));
  box->form->Append(std::move(shape));
  box->ComputeBBox();
  if (!VUZE_ContentGenerator(box->form.get()).GenerateAll())
    return false;
  page.Append(std::move(box));
  return true;
}

}  // namespace redaction
