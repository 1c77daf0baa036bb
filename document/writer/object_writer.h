#pragma once

#include <cstdint>

#include "document/document.h"
#include "document/writer/file_output.h"
#include "document/writer/file_security.h"
#include "document/writer/stream_encoding.h"

namespace writer {

// Turns objects into the text of the new file: encrypted, with their streams encoded, and with the generations that
// the source file gave them. A failure fails the output.
class ObjectWriter {
 public:
  ObjectWriter(VUZE_Document& document, const FileSecurity& security, bool compress_metadata, FileOutput& output);

  uint32_t GetObjectGenNum(uint32_t number) const;

  // With its header and "endobj".
  void WriteIndirectObject(uint32_t number, const VUZE_Object& object, bool encrypt = true);
  // The same for an object whose text is at hand.
  void WriteIndirectText(uint32_t number, CQX_ByteStringView text);
  // Appends the text of an object without encrypting anything.
  void WritePlainObject(CQX_ByteTextBuffer& text, const VUZE_Object& object) { WriteDirectObject(text, object, {}); }

 private:
  // `owner` is the indirect object whose key encrypts this one; number 0 stands for no encryption.
  void WriteDirectObject(CQX_ByteTextBuffer& text, const VUZE_Object& object, ObjectId owner);
  void WriteString(CQX_ByteTextBuffer& text, const VUZE_String& string, ObjectId owner);
  void WriteArray(CQX_ByteTextBuffer& text, const VUZE_Array& array, ObjectId owner);
  void WriteDictionary(CQX_ByteTextBuffer& text, const VUZE_Dictionary& dictionary, ObjectId owner);
  template <class Sink>
  void WriteStream(Sink& sink, const VUZE_Stream& stream, ObjectId owner);
  StreamTreatment ChooseTreatment(const VUZE_Stream& stream) const;
  void WriteObjectHeader(uint32_t number);

  VUZE_Document& document_;
  const FileSecurity& security_;
  const bool compress_metadata_;
  const uint32_t metadata_number_;
  FileOutput& output_;
  CQX_ByteTextBuffer text_;
};

}  // namespace writer
