#pragma once

#include "content/font/form/font_map.h"
#include "content/font/layout/text_iterator.h"

// The operators, for the inside of a text object, that draw a laid-out text or the given range of it, moved by
// `offset`. Unless `continuous`, every character is placed by itself. A `substitute` other than 0 is shown for each.
CQX_ByteString PDF_VariableTextContent(const CPVT_FontMap& fonts, VUZE_VariableText_Iterator& iterator, PointF offset,
                                       bool continuous, QxWChar substitute, const CPVT_PlaceRange* range = nullptr);
