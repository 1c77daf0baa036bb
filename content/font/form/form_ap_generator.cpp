/*
 * Collects a page's annotations and, where the interactive form asks for it, renews the look of
 * its widgets on the way. The constructor reads the Annots array once, keeps pointers to
 * dictionaries that have a Subtype, and hands them to PDF_UpdateWidgetAppearance when
 * NeedAppearances is set. That function picks a builder by field type and can also be called by
 * itself. The entries point into the document's own dictionaries, so these must outlive them.
 */
#include "content/font/form/form_ap_generator.h"

#include <algorithm>
#include <unordered_set>

#include "content/font/form/field_appearance.h"
#include "content/font/form/field_attributes.h"
#include "content/page/page.h"
#include "document/document.h"

CQX_RectF VUZE_AnnotEntry::NormalRect() const {
  CQX_RectF rect = dict_->GetRect("Rect");
  rect.Normalize();
  return rect;
}

VUZE_FormAPGenerator::VUZE_FormAPGenerator(VUZE_Page& page, bool skip_duplicates) {
  const VUZE_Array* annotations = page.dict() ? page.dict()->GetArray("Annots") : nullptr;
  if (!annotations)
    return;
  VUZE_Document& document = *page.document();
  const VUZE_Dictionary* form = document.GetRoot() ? document.GetRoot()->GetDict("AcroForm") : nullptr;
  const bool needs_appearances = form && form->GetBoolean("NeedAppearances");

  // Walking from the back makes the last mention of an annotation the first one seen, so the
  // earlier ones count as duplicates. With skipping, A, B, A is gathered as A, B and then turned
  // round to B, A.
  std::unordered_set<uint32_t> listed;
  for (size_t i = annotations->size(); i-- > 0;) {
    auto* annotation = ObjectCast<VUZE_Dictionary>(annotations->GetElementValue(i));
    if (!annotation)
      continue;
    const bool is_duplicate = !listed.insert(document.GetStore().MakeIndirect(*annotation)).second;
    if ((is_duplicate && skip_duplicates) || !annotation->KeyExist("Subtype"))
      continue;
    entries_.emplace_back(*annotation);
    if (needs_appearances)
      PDF_UpdateWidgetAppearance(document, *annotation);
  }
  std::ranges::reverse(entries_);
}

bool PDF_UpdateWidgetAppearance(VUZE_Document& document, VUZE_Dictionary& widget) {
  const VUZE_Object* type = PDF_GetFieldAttr(widget, "FT");
  if (widget.GetStringView("Subtype") != "Widget" || !type)
    return false;
  const uint32_t flags = GetFieldInteger(widget, "Ff");
  if (type->GetStringView() == "Tx")
    return PDF_BuildTextFieldAppearance(document, widget);
  if (type->GetStringView() == "Ch") {
    return flags & field_flag::kCombo ? PDF_BuildComboBoxAppearance(document, widget)
                                      : PDF_BuildListBoxAppearance(document, widget);
  }
  const VUZE_Dictionary* parent = widget.GetDict("Parent");
  // Push buttons have no state to take over. A state already set on the widget wins over its
  // parent's.
  const bool has_states = type->GetStringView() == "Btn" && !(flags & field_flag::kPushButton);
  if (has_states && !widget.KeyExist("AS") && parent && parent->KeyExist("AS"))
    widget.SetAtName("AS", parent->GetString("AS"));
  return true;
}
