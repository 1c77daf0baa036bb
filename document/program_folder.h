#pragma once

#include "core/text/byte_string.h"

// The folder of the running process's executable, without a closing separator; empty when it cannot be found.
CQX_ByteString PDF_GetProgramFolder();
