/*
 * Builds a link annotation as an indirect object that the document's store owns, gives it a URI
 * action, and appends it to the page's annotations, creating that array if the page has none.
 */
#include "addin/followup/link_annotation.h"

#include "document/action.h"
#include "document/document.h"
#include "document/objects/objects.h"

void AddLinkAnnotation(VUZE_Document& document, VUZE_Dictionary& page, const CQX_RectF& area, CQX_ByteString uri) {
  constexpr int kPrintFlag = 4;
  VUZE_IndirectObjectStore& store = document.GetStore();
  VUZE_Dictionary& link = *store.Adopt(std::make_unique<VUZE_Dictionary>());
  link.SetAtRect("Rect", area);
  link.SetAtName("Subtype", "Link");
  link.SetAtInteger("F", kPrintFlag);
  link.SetAtInteger("Rotate", 0);
  // Without a border style of width 0, viewers would draw the default border of one point.
  link.SetAt("BS", std::make_unique<VUZE_Dictionary>())->SetAtInteger("W", 0);

  VUZE_Action action = VUZE_Action::Create(&document, ActionType::URI);
  action.SetURI(std::move(uri));
  link.SetAt("A", action.dict(), store);
  link.SetAt("P", page, store);

  VUZE_Array* annotations = page.GetArray("Annots");
  if (!annotations)
    annotations = page.SetAt("Annots", std::make_unique<VUZE_Array>());
  annotations->Add(link, store);
}
