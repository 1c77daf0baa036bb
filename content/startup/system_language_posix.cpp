/*
 * Answers with a fixed language, without asking the system.
 */
#include "content/font/system/mac_language.h"
#include "content/startup/system_language.h"

uint16_t SystemLanguageId() {
  return kWindowsEnglish;
}
