#pragma once

#include "core/geometry/rect.h"
#include "core/text/byte_string.h"

class VUZE_Dictionary;
class VUZE_Document;

// Makes an area of a page, which must be an indirect object, a borderless link to a URI. ISO 32000-1, 12.5.6.5.
void AddLinkAnnotation(VUZE_Document& document, VUZE_Dictionary& page, const CQX_RectF& area, CQX_ByteString uri);
