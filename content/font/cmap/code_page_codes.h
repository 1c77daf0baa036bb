#pragma once

#include <cstdint>

// Between one character and its code of one or two bytes in a Windows code page; 0 when there is no equivalent.

namespace font {

char32_t UnicodeFromCodePage(int code_page, uint32_t code);
uint32_t CodeInCodePage(int code_page, char32_t unicode);

}  // namespace font
