#pragma once

class VUZE_Dictionary;
class VUZE_Document;

enum class FieldKind { Text = 0, ComboBox = 1, ListBox = 2 };

// Writes a widget's normal appearance (ISO 32000-1, 12.7.3.3): background, border and text, with the fonts that takes.
// False when the document has no interactive form, when the default appearance names no usable font, and when the
// widget has nothing to show, in which case it loses its old appearance.
bool PDF_BuildFieldAppearance(VUZE_Document& document, VUZE_Dictionary& widget, FieldKind kind);

inline bool PDF_BuildTextFieldAppearance(VUZE_Document& document, VUZE_Dictionary& widget) {
  return PDF_BuildFieldAppearance(document, widget, FieldKind::Text);
}

inline bool PDF_BuildComboBoxAppearance(VUZE_Document& document, VUZE_Dictionary& widget) {
  return PDF_BuildFieldAppearance(document, widget, FieldKind::ComboBox);
}

inline bool PDF_BuildListBoxAppearance(VUZE_Document& document, VUZE_Dictionary& widget) {
  return PDF_BuildFieldAppearance(document, widget, FieldKind::ListBox);
}
