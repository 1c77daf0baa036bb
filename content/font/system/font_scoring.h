#pragma once

#include "content/font/system/font_descriptor.h"

namespace font {

// The font with the least penalty for the ways in which it differs from the request; null when none competes. By name,
// only fonts of the requested name that cover the charset do. The record may be null.
const CQXFM_FontFileDescriptor* FindBestFont(const FontDescriptorList& fonts, const CQXFM_LogFont& request,
                                             bool by_name, const CQX_SubstituteFont* record);

// Leaves in the record only the weight and the slant that the chosen font lacks.
void AdjustSubstStyle(const CQXFM_LogFont& request, const CQXFM_FontDescriptor& chosen, bool by_name,
                      CQX_SubstituteFont& record);

}  // namespace font
