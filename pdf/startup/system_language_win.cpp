/*
 * Gives the system's default language as Windows reports it, not the user's.
 */
#include <windows.h>

#include "pdf/startup/system_language.h"

uint16_t SystemLanguageId() {
  return GetSystemDefaultLangID();
}
