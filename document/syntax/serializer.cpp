/*
 * Writes an object and what it directly contains as PDF text into a buffer.
 * PDF_SerializeObjectMapped switches on the kind and is called again for dictionary values and
 * array elements, with the list of new numbers handed down unchanged. References are written, not
 * followed, so objects that refer to each other cause no endless loop. Numbers, words and
 * references bring their own leading space, so that they cannot run into the token before them.
 */
#include "document/syntax/serializer.h"

#include "document/objects/objects.h"
#include "document/objects/stream_reader.h"
#include "document/syntax/names.h"
#include "document/syntax/string_tokens.h"
#include "document/syntax/text_string.h"

namespace {

using NumberMap = std::span<const uint32_t>;

bool IsDropped(const VUZE_Object& value, NumberMap new_numbers) {
  const auto* reference = value.As<VUZE_Reference>();
  return reference && reference->GetRefObjNum() < new_numbers.size() && new_numbers[reference->GetRefObjNum()] == 0;
}

void SerializeReference(CQX_ByteTextBuffer& out, const VUZE_Reference& reference, NumberMap new_numbers) {
  const uint32_t number = reference.GetRefObjNum();
  // With the list {0, 5, 0} a reference to object 1 is written with 5. Object 2 keeps its number
  // here, and so does object 7, which lies past the end.
  const bool is_mapped = number < new_numbers.size() && new_numbers[number] != 0;
  out << ' ' << (is_mapped ? new_numbers[number] : number) << ' ' << reference.GetRefGenNum() << " R ";
}

void SerializeDictionary(CQX_ByteTextBuffer& out, const VUZE_Dictionary& dictionary, NumberMap new_numbers) {
  out << "<<";
  for (const auto& [key, value] : dictionary) {
    // An entry is dropped with its key. Array elements skip this test and keep the old number
    // instead, so that the elements after them do not change places.
    if (!IsDropped(*value, new_numbers))
      PDF_SerializeObjectMapped(out << '/' << PDF_NameEncode(key), value, new_numbers);
  }
  out << ">>";
}

void SerializeStream(CQX_ByteTextBuffer& out, const VUZE_Stream& stream, NumberMap new_numbers) {
  SerializeDictionary(out, *stream.GetDict(), new_numbers);
  out << "stream\r\n";
  // The data stays encoded, so that the filters named in the dictionary still describe it. If it
  // cannot be loaded, the stream is written empty but closed.
  if (VUZE_StreamReader reader; reader.LoadAllData(&stream, /*raw=*/true))
    out.Append(reader.Span());
  out << "\r\nendstream";
}

}  // namespace

CQX_ByteTextBuffer& PDF_SerializeObject(CQX_ByteTextBuffer& out, const VUZE_Object* object) {
  return PDF_SerializeObjectMapped(out, object, {});
}

CQX_ByteTextBuffer& PDF_SerializeObjectMapped(CQX_ByteTextBuffer& out, const VUZE_Object* object,
                                              NumberMap new_numbers) {
  switch (object ? object->GetKind() : ObjectKind::None) {
    case ObjectKind::None:
      return out << " null";
    case ObjectKind::Null: {
      // A stray word of an array is written as it stood, so that readers take it as they did.
      const CQX_ByteString& word = object->As<VUZE_Null>()->GetWord();
      return out << ' ' << (word.IsEmpty() ? CQX_ByteStringView("null") : word.AsView());
    }
    case ObjectKind::Boolean:
      return out << ' ' << object->GetString();
    case ObjectKind::Number:
      return out << ' ' << object->As<VUZE_Number>()->GetWriteString();
    case ObjectKind::String:
      return out << PDF_EncodeString(PDF_GetOutputBytes(*object->As<VUZE_String>()),
                                     object->As<VUZE_String>()->IsHex());
    case ObjectKind::Name:
      return out << '/' << PDF_NameEncode(object->GetString());
    case ObjectKind::Array:
      out << '[';
      for (const VUZE_Object* element : *object->AsArray())
        PDF_SerializeObjectMapped(out, element, new_numbers);
      return out << ']';
    case ObjectKind::Dictionary:
      SerializeDictionary(out, *object->AsDictionary(), new_numbers);
      break;
    case ObjectKind::Stream:
      SerializeStream(out, *object->AsStream(), new_numbers);
      break;
    case ObjectKind::Reference:
      SerializeReference(out, *object->As<VUZE_Reference>(), new_numbers);
      break;
  }
  return out;
}
