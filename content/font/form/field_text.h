#pragma once

#include "content/font/form/appearance_operators.h"
#include "content/font/form/field_appearance.h"
#include "content/font/form/font_map.h"

// Where and how a field's text is drawn.
struct FieldTextStyle {
  CPVT_FontMap& fonts;
  // The widget without its border.
  CQX_RectF client;
  // 0 lets the field choose.
  float font_size;
  CPVT_Color color;
};

// The part of an appearance stream that shows the field's value; empty when there is none. A list box is scrolled to
// its selection, and the widget's "TI" says so afterwards.
CQX_ByteString FieldTextContent(FieldKind kind, VUZE_Dictionary& widget, const FieldTextStyle& style);
