#pragma once

#include <span>
#include <vector>

#include "document/objects/dictionary.h"

class VUZE_Document;
class VUZE_Page;

// An annotation: an indirect dictionary that has a "Subtype".
class VUZE_AnnotEntry {
 public:
  explicit VUZE_AnnotEntry(VUZE_Dictionary& dict) : dict_(&dict) {}

  VUZE_Dictionary& dict() const { return *dict_; }
  CQX_ByteString SubtypeName() const { return dict_->GetString("Subtype"); }
  CQX_RectF NormalRect() const;

 private:
  VUZE_Dictionary* dict_;
};

// Lists a page's annotations in their order. Listing edits the document: direct annotations become indirect, and where
// the interactive form says NeedAppearances, every widget gets a new appearance.
class VUZE_FormAPGenerator : public CQX_Object {
 public:
  // With `skip_duplicates`, an annotation that is listed twice keeps its last place.
  VUZE_FormAPGenerator(VUZE_Page& page, bool skip_duplicates);

  std::span<const VUZE_AnnotEntry> entries() const { return entries_; }

 private:
  std::vector<VUZE_AnnotEntry> entries_;
};

// Writes the appearance of a text or choice widget, or gives a button its parent's state. False for what is no widget
// of a field, and when an appearance was due but none could be written.
bool PDF_UpdateWidgetAppearance(VUZE_Document& document, VUZE_Dictionary& widget);
