/*
 * Gives English as the system language, whatever the system's settings.
 */
#include "font/system/mac_language.h"
#include "pdf/startup/system_language.h"

uint16_t SystemLanguageId() {
  return kWindowsEnglish;
}
