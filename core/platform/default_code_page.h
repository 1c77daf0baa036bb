#pragma once

#include "core/text/wide_string.h"

// The number of the code page that code page 0 stands for.
int QxGetDefaultCodePage();

// The system's side of the character map of code page 0.
CQX_WideString DefaultCodePageToWide(CQX_ByteStringView text);
CQX_ByteString WideToDefaultCodePage(CQX_WideStringView text);
