#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "document/parser/cross_ref_table.h"
#include "document/writer/object_writer.h"

// The most that the ten digits of a table entry can hold.
inline constexpr int64_t kMaxTableOffset = 9999999999;

// Writes a cross-reference table of one subsection and its trailer (ISO 32000-1, 7.5.4 and 7.5.5). `written` says
// where the objects went.
void WriteXRefTable(writer::FileOutput& output, writer::ObjectWriter& objects, const CrossRefTable& written,
                    VUZE_Dictionary& trailer);

// One object stream that is being collected.
class VUZE_ObjectStreamBuilder {
 public:
  void Add(uint32_t number, CQX_ByteStringView text);
  bool IsFull() const;
  std::span<const uint32_t> GetNumbers() const { return numbers_; }
  // Null when memory was short.
  std::unique_ptr<VUZE_Stream> Build();

 private:
  std::vector<uint32_t> numbers_;
  CQX_ByteTextBuffer header_;
  CQX_ByteTextBuffer data_;
};

// Packs objects into object streams and ends the file with a cross-reference stream (ISO 32000-1, 7.5.7 and 7.5.8).
// The streams take the numbers after the last in `written`, where they and their members are entered.
class VUZE_XRefStream {
 public:
  VUZE_XRefStream(writer::FileOutput& output, writer::ObjectWriter& objects, CrossRefTable& written)
      : output_(output), objects_(objects), written_(written) {}

  void AddObject(uint32_t number, const VUZE_Object& object);
  void AddRawObject(uint32_t number, CQX_ByteStringView text);
  // Writes the object stream that is being collected, if any.
  void EndObjectStream();
  // The trailer becomes the stream's dictionary.
  void WriteXRefStream(std::unique_ptr<VUZE_Dictionary> trailer);

 private:
  uint32_t EnterNewObject();

  writer::FileOutput& output_;
  writer::ObjectWriter& objects_;
  CrossRefTable& written_;
  VUZE_ObjectStreamBuilder builder_;
  CQX_ByteTextBuffer text_;
};
