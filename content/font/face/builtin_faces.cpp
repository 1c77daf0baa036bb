#include "content/font/face/builtin_faces.h"

#include "content/font/face/freetype.h"

namespace font {

FT_Face BuiltinFaces::Get(int index) {
  const EngineLock lock;
  if (!faces_[index])
    faces_[index] = QxNewMemoryFace(QxGetBuiltinFontData(index));
  return faces_[index].get();
}

FT_Face BuiltinFaces::GetMultipleMaster(bool serif, CQX_SubstituteFont* record) {
  const int index = serif ? kSerifMultipleMasterFont : kSansMultipleMasterFont;
  if (record) {
    record->flags |= substitute_flag::kMultipleMaster;
    record->family = BuiltinFamilyName(index);
    // At one weight a serif design looks heavier than a sans one.
    if (serif)
      record->weight = record->weight * 4 / 5;
  }
  return Get(index);
}

}  // namespace font
