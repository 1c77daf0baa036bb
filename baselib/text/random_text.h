#pragma once

#include <string>

// 32 lower-case hexadecimal digits from the system's random generator; empty when that fails.
std::wstring RandomHexText();
