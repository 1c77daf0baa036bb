#pragma once

#include <cstdint>

// The Windows identifier of the system's default language; that of US English on other systems.
uint16_t SystemLanguageId();
