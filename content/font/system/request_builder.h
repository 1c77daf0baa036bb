#pragma once

#include "content/font/system/log_font.h"

namespace font {

// Reads family and style from the name of a PDF font, and notes in the record, which may be null, the weight and the
// slant that a face will have to imitate unless it has them.
CQXFM_LogFont BuildLogFont(const SubstituteRequest& request, CQX_SubstituteFont* record);

}  // namespace font
