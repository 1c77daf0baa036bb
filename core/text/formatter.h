#pragma once

#include <cstdarg>
#include <cstddef>

#include "core/text/wide_string.h"

// The printf of the strings' Format and FormatV, the same on every platform and in every locale.
//
// "%s" and "%c" take the format's own kind of text and "%S" and "%C" the other; with "h" they take bytes and with "l"
// or "w" UTF-16. Texts are converted through the default code page, and a null one prints "(null)". Integers take
// the sizes "hh", "h", "l", "ll", "z", "j", "t", "I", "I32" and "I64". "%n" consumes its argument and stores nothing.
// A width or precision that is negative or above 131,072 makes the whole result "Bad width" or "Bad precision".

// The result ends at the first zero unit that was printed, and is empty when memory is short.
CQX_ByteString FormatText(const char* format, va_list arguments);
CQX_WideString FormatText(const QxWChar* format, va_list arguments);

// Writes at most `size` bytes, the last of them a terminator. Answers the length, or -1 when the text was cut.
int QxSnprintf(char* buffer, size_t size, const char* format, ...);
