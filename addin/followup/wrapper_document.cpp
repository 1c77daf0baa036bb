#include "addin/followup/wrapper_document.h"

// Without a redaction engine no wrapper is safe to hand out.
bool MakeWrapperDocument(const std::wstring&, const std::wstring&, const RedactionNames&, bool) {
  return false;
}
