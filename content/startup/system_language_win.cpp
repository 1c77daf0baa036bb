/*
 * Asks Windows for the system-wide default, not the user's own.
 */
#include <windows.h>

#include "content/startup/system_language.h"

uint16_t SystemLanguageId() {
  return GetSystemDefaultLangID();
}
