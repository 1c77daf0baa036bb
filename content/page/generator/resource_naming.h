#pragma once

#include "content/page/content_holder.h"

// The names by which a holder's content refers to resources, without their escapes.

// The dictionary of a type in the holder's resources; both are made when they are missing.
VUZE_Dictionary& ResourceEntries(VUZE_ContentHolder& holder, ResourceType type);

// Enters the resource under a new name unless it has one. That makes a direct object indirect; of one that is no part
// of the document, each call enters a copy.
CQX_ByteString PDF_ResourceName(VUZE_ContentHolder& holder, VUZE_Object& resource, ResourceType type);
// Enters an indirect object under a name of the form QXF1.
CQX_ByteString PDF_NewResourceName(VUZE_ContentHolder& holder, const VUZE_Object& resource, ResourceType type);
