/*
 * Links and unlinks page objects, with ownership passing from a std::unique_ptr to the list and
 * back.
 */
#include "content/page/objects/object_list.h"

ObjectPosition PageObjectList::InsertAfter(ObjectPosition position, std::unique_ptr<VUZE_GraphicsObject> object) {
  VUZE_GraphicsObject* entry = object.release();
  entry->previous_ = position;
  // After a null position the old first_ comes next; in an empty list that is null, so entry
  // becomes both first_ and last_.
  entry->next_ = std::exchange(position ? position->next_ : first_, entry);
  (entry->next_ ? entry->next_->previous_ : last_) = entry;
  ++size_;
  return entry;
}

std::unique_ptr<VUZE_GraphicsObject> PageObjectList::Take(ObjectPosition position) {
  (position->previous_ ? position->previous_->next_ : first_) = position->next_;
  (position->next_ ? position->next_->previous_ : last_) = position->previous_;
  position->previous_ = position->next_ = nullptr;
  --size_;
  return std::unique_ptr<VUZE_GraphicsObject>(position);
}

void PageObjectList::Clear() {
  while (first_)
    Take(first_);
}
