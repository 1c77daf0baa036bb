#pragma once

#include <windows.h>

#include <string>

// The user-interface face for a Windows character set; empty when there is none.
std::wstring GetDefaultFontForCharset(int charset);

// The Windows character set that suits a UTF-16 unit. The code page decides for the characters that Chinese, Japanese
// and Korean share.
int GetCharsetForCharacter(wchar_t unit, UINT ansi_code_page = GetACP());
