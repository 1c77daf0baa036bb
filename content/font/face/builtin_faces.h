#pragma once

#include <array>

#include "content/font/face/face_handle.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/face/substitute_font.h"

namespace font {

// The faces of the built-in fonts, each opened on first use and shared by all who ask.
class BuiltinFaces {
 public:
  FT_Face Get(int index);
  // The serif or the sans multiple-master face, with its use noted in the record, which may be null.
  FT_Face GetMultipleMaster(bool serif, CQX_SubstituteFont* record);

 private:
  std::array<OwnedFace, kBuiltinFontCount> faces_;
};

}  // namespace font
