#pragma once

#include <cstdint>

#include "document/objects/dictionary.h"

// ISO 32000-1, tables 226, 228 and 230.
namespace field_flag {
inline constexpr uint32_t kMultiLine = 0x1000;
inline constexpr uint32_t kPassword = 0x2000;
inline constexpr uint32_t kPushButton = 0x10000;
inline constexpr uint32_t kCombo = 0x20000;
inline constexpr uint32_t kComb = 0x1000000;
}  // namespace field_flag

// The resolved entry of a field or of the nearest of its first 32 ancestors that has one; else null.
VUZE_Object* PDF_GetFieldAttr(const VUZE_Dictionary& field, CQX_ByteStringView key);
// The same as an integer, 0 when absent.
int32_t GetFieldInteger(const VUZE_Dictionary& field, CQX_ByteStringView key);
// The parent's entry wins over a widget's own, which is often stale.
VUZE_Object* PDF_GetFieldValue(const VUZE_Dictionary& field, CQX_ByteStringView key);
