/*
 * Implements the reading and ownership helpers that every kind of PDF value shares. Most readers
 * first take GetDirect, then try kinds with ObjectCast, which passes null through, so a broken
 * reference ends at the same empty answer as a value of the wrong kind.
 */
#include "document/objects/object.h"

#include "document/objects/objects.h"
#include "document/objects/stream_reader.h"
#include "document/syntax/text_string.h"

namespace {

const CQX_ByteString* BytesOf(const VUZE_Object* object) {
  if (const auto* name = ObjectCast<VUZE_Name>(object))
    return &name->GetBytes();
  if (const auto* string = ObjectCast<VUZE_String>(object))
    return &string->GetBytes();
  return nullptr;
}

}  // namespace

// An edit deep inside marks the top: a number in an array held by dictionary 12 sets the flag on
// that dictionary. An object without a parent marks itself.
void VUZE_Object::MarkModified() {
  VUZE_Object* outermost = this;
  while (outermost->parent_)
    outermost = outermost->parent_;
  outermost->modified_ = true;
}

VUZE_Array* VUZE_Object::AsArray() const {
  return As<VUZE_Array>();
}
VUZE_Dictionary* VUZE_Object::AsDictionary() const {
  return As<VUZE_Dictionary>();
}
VUZE_Stream* VUZE_Object::AsStream() const {
  return As<VUZE_Stream>();
}

VUZE_Object* VUZE_Object::FollowReference() const {
  return As<VUZE_Reference>()->Resolve();
}

ObjectKind VUZE_Object::GetDirectType() const {
  const auto* reference = As<VUZE_Reference>();
  if (!reference)
    return kind_;
  return reference->GetStore() ? reference->GetStore()->GetIndirectType(reference->GetRefObjNum()) : ObjectKind::None;
}

CQX_ByteString VUZE_Object::GetString() const {
  const VUZE_Object* value = GetDirect();
  if (const CQX_ByteString* bytes = BytesOf(value))
    return *bytes;
  if (const auto* number = ObjectCast<VUZE_Number>(value))
    return number->GetString();
  // GetStringView has no such branch, since this text is made on the spot and a view needs bytes
  // that the object keeps.
  if (const auto* boolean = ObjectCast<VUZE_Boolean>(value))
    return boolean->GetValue() ? "true" : "false";
  return {};
}

CQX_ByteStringView VUZE_Object::GetStringView() const {
  const CQX_ByteString* bytes = BytesOf(GetDirect());
  return bytes ? bytes->AsView() : CQX_ByteStringView();
}

CQX_WideString VUZE_Object::GetUnicodeText(const CQX_CharMap* char_map, CQX_ByteStringView encoding) const {
  const auto* stream = ObjectCast<VUZE_Stream>(GetDirect());
  if (!stream)
    return PDF_DecodeText(GetStringView(), char_map, encoding);
  VUZE_StreamReader reader;
  return reader.LoadAllData(stream) ? PDF_DecodeText(reader.Span(), char_map, encoding) : CQX_WideString();
}

// A number converts itself, because narrowing the 64-bit value would wrap a large real: 3e9 would
// come out as -1294967296.
int32_t VUZE_Object::GetInteger() const {
  const auto* number = ObjectCast<VUZE_Number>(GetDirect());
  return number ? number->GetInteger() : static_cast<int32_t>(GetInteger64());
}

int64_t VUZE_Object::GetInteger64() const {
  const VUZE_Object* value = GetDirect();
  if (const auto* number = ObjectCast<VUZE_Number>(value))
    return number->GetInteger64();
  const auto* boolean = ObjectCast<VUZE_Boolean>(value);
  return boolean && boolean->GetValue();
}

float VUZE_Object::GetNumber() const {
  const auto* number = ObjectCast<VUZE_Number>(GetDirect());
  return number ? number->GetNumber() : 0;
}

// The stream is tried first, as the cast to a dictionary gives null for it.
VUZE_Dictionary* VUZE_Object::GetDict() const {
  const VUZE_Object* value = GetDirect();
  const auto* stream = ObjectCast<VUZE_Stream>(value);
  return stream ? stream->GetDict() : ObjectCast<VUZE_Dictionary>(value);
}

// A parent left in place would send a later MarkModified up into the former container, which may
// be gone by then.
std::unique_ptr<VUZE_Object> VUZE_Object::Detach(std::unique_ptr<VUZE_Object> member) {
  if (member)
    member->parent_ = nullptr;
  return member;
}

// Copying an indirect object would split it in two, and edits to one would miss the other.
std::unique_ptr<VUZE_Object> VUZE_Object::ReferenceOrCopy(const VUZE_Object& object, VUZE_IndirectObjectStore& store) {
  if (object.IsIndirect())
    return PDF_NewReference(&store, object.number_);
  return object.Clone();
}
