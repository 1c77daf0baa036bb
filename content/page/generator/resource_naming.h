#pragma once

#include <functional>

#include "content/page/content_holder.h"

// The names by which a holder's content refers to resources, without their escapes.

// The dictionary of a type in the holder's resources; both are made when they are missing.
VUZE_Dictionary& ResourceEntries(VUZE_ContentHolder& holder, ResourceType type);

// Calls `visit` with each entry of the type that a form's content borrows: those of the resources of the content that
// draws it, then of the page's, under names that the form's own lack, until `visit` answers false. poppler looks there
// for such a name, mutool does not; generated content keeps the name, and the form's resources go on lacking it, so
// that each viewer draws the form as it did before.
void ForEachBorrowedResource(VUZE_ContentHolder& holder, ResourceType type,
                             const std::function<bool(const CQX_ByteString&, const VUZE_Object&)>& visit);

// Where a form borrows `original`, enters `copy` beside it, under a name that the form's own resources and those
// looked in before lack, so that each viewer draws the copy as it drew the original. False where it is not borrowed.
bool PDF_LendLikeBorrowed(VUZE_ContentHolder& holder, const VUZE_Object& original, const VUZE_Object& copy,
                          ResourceType type);

// The resource's name, or the one it is borrowed by; else enters it under a new name. That makes a direct object
// indirect; of one that is no part of the document, each call enters a copy.
CQX_ByteString PDF_ResourceName(VUZE_ContentHolder& holder, VUZE_Object& resource, ResourceType type);
// Enters an indirect object under a name of the form QXF1.
CQX_ByteString PDF_NewResourceName(VUZE_ContentHolder& holder, const VUZE_Object& resource, ResourceType type);
