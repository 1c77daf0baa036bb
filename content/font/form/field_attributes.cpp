#include "content/font/form/field_attributes.h"

VUZE_Object* PDF_GetFieldAttr(const VUZE_Dictionary& field, CQX_ByteStringView key) {
  constexpr int kMaxAncestors = 32;
  const VUZE_Dictionary* node = &field;
  for (int level = 0; node && level <= kMaxAncestors; ++level, node = node->GetDict("Parent")) {
    if (VUZE_Object* value = node->GetElementValue(key))
      return value;
  }
  return nullptr;
}

int32_t GetFieldInteger(const VUZE_Dictionary& field, CQX_ByteStringView key) {
  const VUZE_Object* value = PDF_GetFieldAttr(field, key);
  return value ? value->GetInteger() : 0;
}

VUZE_Object* PDF_GetFieldValue(const VUZE_Dictionary& field, CQX_ByteStringView key) {
  const VUZE_Dictionary* parent = field.GetDict("Parent");
  VUZE_Object* value = parent ? parent->GetElementValue(key) : nullptr;
  return value ? value : PDF_GetFieldAttr(field, key);
}
