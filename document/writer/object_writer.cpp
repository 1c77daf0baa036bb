/*
 * Turns objects into PDF syntax, descending through arrays and dictionaries and encrypting strings
 * and streams on the way. The number and generation of the enclosing indirect object are handed
 * down as the owner, since encryption works per indirect object; an empty owner is passed where
 * strings must stay plain. Other objects are collected in the shared text_ before they reach the
 * output, whereas an indirect stream goes there directly. Failures are not returned but stick to
 * the output.
 */
#include "document/writer/object_writer.h"

#include "document/parser/parser.h"
#include "document/syntax/names.h"
#include "document/syntax/string_tokens.h"
#include "document/syntax/text_string.h"

namespace writer {
namespace {

constexpr CQX_ByteStringView kObjectEnd = "\r\nendobj\r\n";

// Both begin with a delimiter of their own, "(", "<" or "/", so they need no space before them.
bool IsStringOrName(const VUZE_Object& object) {
  return object.Is<VUZE_String>() || object.Is<VUZE_Name>();
}

}  // namespace

ObjectWriter::ObjectWriter(VUZE_Document& document, const FileSecurity& security, bool compress_metadata,
                           FileOutput& output)
    : document_(document),
      security_(security),
      compress_metadata_(compress_metadata),
      metadata_number_(document.GetRoot()->GetRefObjNum("Metadata")),
      output_(output) {}

uint32_t ObjectWriter::GetObjectGenNum(uint32_t number) const {
  // Number 0 names no object, and a document without a parser has only objects of generation 0.
  return number != 0 && document_.GetParser() ? document_.GetParser()->GetObjectGenNum(number) : 0;
}

void ObjectWriter::WriteObjectHeader(uint32_t number) {
  output_ << number << " " << GetObjectGenNum(number) << " obj\r\n";
}

// The text goes out as it is, without encryption, so it suits only files that are not encrypted.
void ObjectWriter::WriteIndirectText(uint32_t number, CQX_ByteStringView text) {
  WriteObjectHeader(number);
  output_ << text << kObjectEnd;
}

void ObjectWriter::WriteIndirectObject(uint32_t number, const VUZE_Object& object, bool encrypt) {
  const ObjectId owner = encrypt ? ObjectId{number, GetObjectGenNum(number)} : ObjectId();
  WriteObjectHeader(number);
  if (const VUZE_Stream* stream = object.AsStream()) {
    WriteStream(output_, *stream, owner);
  } else {
    // The buffer is reused from object to object, so the previous text has to go first.
    text_.Clear();
    WriteDirectObject(text_, object, owner);
    output_ << text_;
  }
  output_ << kObjectEnd;
}

void ObjectWriter::WriteDirectObject(CQX_ByteTextBuffer& text, const VUZE_Object& object, ObjectId owner) {
  switch (object.GetKind()) {
    case ObjectKind::None:
      text << "null";
      break;
    case ObjectKind::Null: {
      // A stray word of an array is written as it stood, so that readers take it as they did.
      const CQX_ByteString& word = object.As<VUZE_Null>()->GetWord();
      text << (word.IsEmpty() ? CQX_ByteStringView("null") : word.AsView());
      break;
    }
    case ObjectKind::Boolean:
      text << object.GetString();
      break;
    case ObjectKind::Number:
      text << object.As<VUZE_Number>()->GetWriteString();
      break;
    case ObjectKind::String:
      return WriteString(text, *object.As<VUZE_String>(), owner);
    case ObjectKind::Name:
      text << '/' << PDF_NameEncode(object.GetString());
      break;
    case ObjectKind::Array:
      return WriteArray(text, *object.AsArray(), owner);
    case ObjectKind::Dictionary:
      return WriteDictionary(text, *object.AsDictionary(), owner);
    case ObjectKind::Stream:
      return WriteStream(text, *object.AsStream(), owner);
    case ObjectKind::Reference: {
      const uint32_t number = object.As<VUZE_Reference>()->GetRefObjNum();
      // No object has such a number, and other readers take the reference for a syntax error.
      if (number == 0 || number > INT32_MAX) {
        text << "null";
      } else {
        // The generation comes from the same lookup as in WriteObjectHeader, so a reference always
        // agrees with the header of its target.
        text << number << ' ' << GetObjectGenNum(number) << " R";
      }
    }
  }
}

void ObjectWriter::WriteString(CQX_ByteTextBuffer& text, const VUZE_String& string, ObjectId owner) {
  const CQX_ByteString bytes = PDF_GetOutputBytes(string);
  VUZE_Encryptor encryptor;
  // Encryption comes before the token is formed. The other way round, an encrypted byte that
  // happens to be ")" could end the string early.
  if (!encryptor.Init(security_.policy.ForStrings(owner.number), owner, bytes.Bytes()))
    return output_.Fail();
  const CQX_ByteString token = PDF_EncodeString(encryptor.GetData(), string.IsHex());
  // Even an empty string gives a token of two delimiters, so an empty token means that encoding
  // failed.
  if (token.empty())
    output_.Fail();
  text << token;
}

void ObjectWriter::WriteArray(CQX_ByteTextBuffer& text, const VUZE_Array& array, ObjectId owner) {
  text << '[';
  for (const VUZE_Object* element : array) {
    // The elements 1, /A, (b) and 2 come out as [1/A(b) 2].
    if (element != array.GetElement(0) && !IsStringOrName(*element))
      text << ' ';
    WriteDirectObject(text, *element, owner);
  }
  text << ']';
}

void ObjectWriter::WriteDictionary(CQX_ByteTextBuffer& text, const VUZE_Dictionary& dictionary, ObjectId owner) {
  text << "<<";
  for (const auto& [key, value] : dictionary) {
    text << '/' << PDF_NameEncode(key);
    // An array opens with "[" and needs no space after the key either: /Kids[ but /Count 3.
    if (!IsStringOrName(*value) && !value->Is<VUZE_Array>())
      text << ' ';
    // The standard exempts the signature value from encryption; the other strings of the
    // dictionary keep the owner.
    const bool is_signature = value->Is<VUZE_String>() && key == "Contents" && PDF_IsSignatureDictionary(dictionary);
    WriteDirectObject(text, *value, is_signature ? ObjectId() : owner);
  }
  text << ">>";
}

StreamTreatment ObjectWriter::ChooseTreatment(const VUZE_Stream& stream) const {
  const VUZE_Dictionary& dictionary = *stream.GetDict();
  // Tested first, so that an opaque stream is kept as it is even if it is the metadata.
  if (security_.policy.IsOpaque(dictionary))
    return StreamTreatment::Keep;
  // Programs that know nothing of PDF look for the catalog's metadata, so it stays as readable as it was.
  if (stream.IsIndirect() && stream.GetObjNum() == metadata_number_) {
    if (security_.marks_plain_metadata)
      return StreamTreatment::DecodeAndMarkPlain;
    // Encrypted metadata is written decoded but not compressed; plain metadata is compressed only
    // if it was before.
    const bool compress = !security_.encrypts_metadata && document_.IsMetadataCompressed();
    return compress ? StreamTreatment::DecodeAndCompress : StreamTreatment::Decode;
  }
  // compress_metadata_ matters only to streams of type Metadata; for others the stream's own flag
  // decides.
  const bool compress =
      stream.GetCompressFlag() && (compress_metadata_ || dictionary.GetStringView("Type") != "Metadata");
  return compress ? StreamTreatment::Compress : StreamTreatment::Decode;
}

// The sink is the output for an indirect stream, and a text buffer for a stream met inside another
// object.
template <class Sink>
void ObjectWriter::WriteStream(Sink& sink, const VUZE_Stream& stream, ObjectId owner) {
  VUZE_FlateEncoder encoder;
  VUZE_Encryptor encryptor;
  // Compression has to precede encryption, because encrypted data hardly shrinks. The policy is
  // given the encoder's dictionary, which describes the data as it will be written.
  if (!encoder.Init(stream, ChooseTreatment(stream)) ||
      !encryptor.Init(security_.policy.ForStream(owner.number, encoder.GetDict()), owner, encoder.GetData()))
    return output_.Fail();
  // Length counts the encrypted bytes and must be set before the dictionary is written. With AES
  // in CBC mode, 100 bytes are padded to 112, and the 16-byte initialization vector makes 128.
  encoder.SetLength(std::ssize(encryptor.GetData()));
  CQX_ByteTextBuffer dictionary;
  WriteDictionary(dictionary, encoder.GetDict(), owner);
  if (!dictionary.Ok())
    return output_.Fail();
  sink << dictionary << "stream\r\n" << CQX_ByteStringView(encryptor.GetData()) << "\r\nendstream";
}

}  // namespace writer
