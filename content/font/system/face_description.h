#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "content/font/face/face_handle.h"
#include "content/font/system/font_descriptor.h"
#include "content/font/system/mac_language.h"

namespace font {

// Nothing for a hidden face, whose family begins with a full stop, and for one without a name table. The caller holds
// the engine's lock.
std::optional<CQXFM_FontDescriptor> DescribeFace(FT_Face face, MacLanguage language);

}  // namespace font

// Adds the table's names to the descriptor, and takes its family and full name from a table that is whole.
void QxParseNameTable(std::span<const uint8_t> table, MacLanguage language, CQXFM_FontDescriptor& font);
// Adds a name unless the font has one that folds to the same; answers whether it did.
bool AddFontName(const CQX_WideString& name, CQXFM_FontDescriptor& font);
