#pragma once

#include "addin/converter/converter_api.h"

// The process's one converter, loaded from the editor's folder on first use. Null when it is not installed or does not
// start; the next call tries again.
IQXPDFConvertor* LoadConverterLibrary();
void UnloadConverterLibrary();
