#pragma once

#include <string>

#include "redaction/redaction_names.h"

// Turns the PDF at `wrapper` into what readers without rights may see: redacted, with a banner on its first page.
// `scratch` receives the step in between. After false the wrapper must not be used.
[[nodiscard]] bool MakeWrapperDocument(const std::wstring& wrapper, const std::wstring& scratch,
                                       const RedactionNames& marks, bool color_only);

// Writes `source` to `wrapper` with the banner.
[[nodiscard]] bool AddBannerToWrapper(const std::wstring& source, const std::wstring& wrapper);
