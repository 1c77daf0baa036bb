#pragma once

#include <cstdint>
#include <span>

#include "core/containers/text_buffer.h"
#include "document/objects/object.h"

// Appends an object as PDF text; a null pointer gives " null". Stream data is decrypted but not decoded.
CQX_ByteTextBuffer& PDF_SerializeObject(CQX_ByteTextBuffer& out, const VUZE_Object* object);

// The same with references renumbered: object k becomes new_numbers[k]. Where that is 0, a dictionary entry that
// refers to k is left out and any other reference keeps k, as do numbers past the end of the list.
CQX_ByteTextBuffer& PDF_SerializeObjectMapped(CQX_ByteTextBuffer& out, const VUZE_Object* object,
                                              std::span<const uint32_t> new_numbers);
