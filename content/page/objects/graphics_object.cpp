#include "content/page/objects/graphics_object.h"

#include "content/page/image/image_object.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/shading_object.h"
#include "content/page/objects/text_object.h"

std::unique_ptr<VUZE_GraphicsObject> VUZE_GraphicsObject::Create(PageObjectType type) {
  switch (type) {
    case PageObjectType::Text:
      return std::make_unique<VUZE_TextObject>();
    case PageObjectType::Path:
      return std::make_unique<VUZE_PathObject>();
    case PageObjectType::Image:
      return std::make_unique<VUZE_ImageObject>();
    case PageObjectType::Shading:
      return std::make_unique<VUZE_ShadingObject>();
    case PageObjectType::Form:
      return std::make_unique<VUZE_FormObject>();
    case PageObjectType::Empty:
      return std::make_unique<VUZE_EmptyObject>();
  }
  return nullptr;
}

void VUZE_GraphicsObject::CopyFrom(const VUZE_GraphicsObject& source, bool copy_marks) {
  if (source.type_ != type_)
    return;
  CopyKindData(source, copy_marks);
  CopyStates(source);
  if (copy_marks)
    marks = source.marks;
  bbox = source.bbox;
}

std::unique_ptr<VUZE_GraphicsObject> VUZE_GraphicsObject::Clone(bool copy_marks) const {
  std::unique_ptr<VUZE_GraphicsObject> clone = Create(type_);
  clone->CopyFrom(*this, copy_marks);
  return clone;
}
