#pragma once

#include "content/font/face/charsets.h"
#include "core/text/byte_string.h"

// The name of an installed, horizontal TrueType face that has the character set: `face`, or any when that is empty.
// Empty when there is none.
CQX_ByteString PDF_FindInstalledFontByFace(Charset charset, CQX_ByteStringView face);
