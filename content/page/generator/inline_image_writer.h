#pragma once

#include "content/page/generator/content_output.h"
#include "content/page/image/image_xobject.h"

namespace content {

// From BI to EI. Large data without a filter is compressed. Throws std::bad_alloc when memory is short.
void WriteInlineImage(Output& out, const VUZE_ImageXObject& image);

}  // namespace content
