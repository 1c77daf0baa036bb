/*
 * Makes 32 lowercase hexadecimal digits from 16 random system bytes; the text is empty when the
 * generator fails.
 */
#include "BaseLib/src/text/random_text.h"

#include <windows.h>

#include <bcrypt.h>

#include "BaseLib/src/win/wide_text.h"

std::wstring RandomHexText() {
  UCHAR bytes[16];
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, bytes, sizeof(bytes), BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return {};
  std::wstring text;
  for (const UCHAR byte : bytes)
    text += FormatWide(L"%02x", byte);
  return text;
}
