#include "baselib/text/random_text.h"

#include "baselib/win/wide_text.h"
#include "core/platform/system.h"

std::wstring RandomHexText() {
  uint32_t words[4];
  if (!QxSystemRandom(words, std::size(words)))
    return {};
  return FormatWide(L"%08x%08x%08x%08x", words[0], words[1], words[2], words[3]);
}
