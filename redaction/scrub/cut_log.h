#pragma once

#include <map>
#include <set>
#include <utility>

#include "content/page/content_holder.h"

namespace redaction {

class ResourceUse;

// Collects what was cut from the pages, and afterwards takes the traces of it out of the rest of the document.
class CutLog {
 public:
  // Some or all of an object is gone. The substitute texts of the marked content around it go at once.
  void NoteCut(const VUZE_GraphicsObject& object, const VUZE_ContentHolder& holder, const VUZE_Dictionary& page);
  // One use of an image or form now draws another stream, or none.
  void NoteReplacement(const VUZE_Stream& old_stream, const VUZE_Stream* new_stream);
  void NoteDeletion(const VUZE_Dictionary& annotation);

  // Call this when no parsed page is left: it deletes objects that pages borrow.
  void Scrub(VUZE_Document& document, ResourceUse& resources) const;

 private:
  class StructureScrub;

  // Marked-content identifiers with the dictionary of the page or form that has them.
  std::set<std::pair<int32_t, const VUZE_Dictionary*>> cut_content_;
  // By object number: images, forms and patterns that lost a use, with a successor or 0.
  std::map<uint32_t, uint32_t> retired_;
  std::set<uint32_t> deleted_;
};

}  // namespace redaction
