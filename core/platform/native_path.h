#pragma once

#include <type_traits>

#include "core/text/wide_string.h"

// A path as the system's file functions take it: UTF-16 on Windows, UTF-8 elsewhere.
using NativePath = std::conditional_t<std::is_same_v<QxWChar, wchar_t>, CQX_WideString, CQX_ByteString>;

// Empty, which no file function accepts, for a path with a zero unit in it. On Windows a path whose full form has 260
// units or more becomes that full form with the long-path prefix.
NativePath ToNativePath(CQX_WideStringView path);
NativePath ToNativePath(CQX_ByteStringView path);

// The UTF-16 form of an 8-bit path.
CQX_WideString ToWidePath(CQX_ByteStringView path);
