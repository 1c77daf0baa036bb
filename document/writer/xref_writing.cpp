/*
 * Records where the objects of a new file went, as a classic table with a trailer or as a
 * compressed stream. For the stream form, objects are collected as text in a builder; a full
 * builder is written as one object stream, and its members are then entered in `written_` by
 * stream number and index. WriteXRefStream leaves the builder alone, so EndObjectStream has to run
 * before it to get the last objects into the file. Failures are reported through the output.
 */
#include "document/writer/xref_writing.h"

#include <algorithm>
#include <utility>

#include "document/filters/stream_decoding.h"

namespace {

constexpr size_t kObjectsPerStream = 200;
constexpr size_t kObjectStreamTextSize = 256 << 10;
// Field widths in bytes: with a location of 4, a row takes 1 + 4 + 2 = 7 bytes.
constexpr int kTypeWidth = 1;
constexpr int kGenerationWidth = 2;
constexpr int kPngUpPredictor = 12;
using Row = XRefTableRow;

XRefEntry EntryToWrite(const CrossRefTable& written, uint32_t number) {
  return number == 0 ? XRefEntry{.generation = Row::kListHeadGeneration} : written.Get(number);
}

// Fills from the right and pads with zeros: 1234 in ten places gives 0000001234. Digits that do
// not fit are dropped.
void PutDigits(std::span<char> field, int64_t value) {
  for (size_t i = field.size(); i-- > 0; value /= 10)
    field[i] = static_cast<char>('0' + value % 10);
}

// Writes the low `width` bytes and returns the place after them: 300 in two bytes gives 1 and 44.
uint8_t* PutBigEndian(uint8_t* field, int width, int64_t value) {
  for (int i = width; i-- > 0; value >>= 8)
    field[i] = static_cast<uint8_t>(value);
  return field + width;
}

int LocationWidth(const CrossRefTable& written) {
  int64_t largest = 0;
  written.ForEachUsed([&](uint32_t, const XRefEntry& entry) { largest = std::max(largest, entry.location); });
  return largest > INT32_MAX ? 5 : 4;
}

std::optional<HeapBytes> PackEntries(const CrossRefTable& written, int location_width) {
  HeapBytes rows;
  if (!rows.AllocateUninitialized(CheckedSize(written.size()) * (kTypeWidth + location_width + kGenerationWidth)))
    return std::nullopt;
  uint8_t* next = rows.data();
  for (uint32_t number = 0; number < written.size(); ++number) {
    const XRefEntry entry = EntryToWrite(written, number);
    next = PutBigEndian(next, kTypeWidth, static_cast<int64_t>(entry.type));
    next = PutBigEndian(next, location_width, entry.location);
    next = PutBigEndian(next, kGenerationWidth,
                        entry.type == XRefEntryType::InObjectStream ? entry.index : entry.generation);
  }
  return rows;
}

}  // namespace

void WriteXRefTable(writer::FileOutput& output, writer::ObjectWriter& objects, const CrossRefTable& written,
                    VUZE_Dictionary& trailer) {
  output << "xref\r\n0 " << written.size() << "\r\n";
  // A row is 20 bytes long with its line end; the letters only hold the places of the digits and
  // the type.
  char line[] = "oooooooooo ggggg t\r\n";
  for (uint32_t number = 0; number < written.size() && output.Ok(); ++number) {
    const XRefEntry entry = EntryToWrite(written, number);
    if (entry.location > kMaxTableOffset)
      output.Fail();
    PutDigits({line, Row::kOffsetDigits}, entry.location);
    PutDigits({line + Row::kGenerationColumn, Row::kGenerationDigits}, entry.generation);
    line[Row::kTypeColumn] = entry.type == XRefEntryType::Free ? 'f' : 'n';
    output << CQX_ByteStringView(line, sizeof line - 1);
  }
  trailer.SetAtInteger64("Size", written.size());
  CQX_ByteTextBuffer text;
  objects.WritePlainObject(text, trailer);
  output << "trailer\r\n" << text;
}

// The offset is noted before the text goes in. Object 7 with the text "null" and then object 9
// give the header "7 0 9 5 ", as the line break counts too.
void VUZE_ObjectStreamBuilder::Add(uint32_t number, CQX_ByteStringView text) {
  numbers_.push_back(number);
  header_ << number << ' ' << data_.size() << ' ';
  data_ << text << '\n';
}

bool VUZE_ObjectStreamBuilder::IsFull() const {
  return numbers_.size() >= kObjectsPerStream || data_.size() >= kObjectStreamTextSize;
}

std::unique_ptr<VUZE_Stream> VUZE_ObjectStreamBuilder::Build() {
  auto dictionary = PDF_NewDictionary();
  dictionary->SetAtName("Type", "ObjStm");
  dictionary->SetAtInteger64("N", std::ssize(numbers_));
  // This is the length of the header alone, so it has to be read before the data is appended.
  dictionary->SetAtInteger("First", header_.GetSize());
  header_ << data_;
  if (!header_.Ok() || !data_.Ok())
    return nullptr;
  return VUZE_Stream::CreateInMemory(header_.TakeBytes(), std::move(dictionary));
}

void VUZE_XRefStream::AddObject(uint32_t number, const VUZE_Object& object) {
  // The object stream is encrypted as a whole.
  text_.Clear();
  objects_.WritePlainObject(text_, object);
  if (!text_.Ok())
    output_.Fail();
  AddRawObject(number, text_.GetByteStringView());
}

void VUZE_XRefStream::AddRawObject(uint32_t number, CQX_ByteStringView text) {
  builder_.Add(number, text);
  if (builder_.IsFull())
    EndObjectStream();
}

// The entry takes the current offset, so the object has to be written next, before any other
// output.
uint32_t VUZE_XRefStream::EnterNewObject() {
  const uint32_t number = written_.size();
  written_.Set(number, XRefEntry::InFile(output_.GetOffset(), 0));
  return number;
}

void VUZE_XRefStream::EndObjectStream() {
  VUZE_ObjectStreamBuilder builder = std::exchange(builder_, {});
  if (builder.GetNumbers().empty())
    return;
  const std::unique_ptr<VUZE_Stream> stream = builder.Build();
  if (!stream)
    return output_.Fail();
  const uint32_t stream_number = EnterNewObject();
  objects_.WriteIndirectObject(stream_number, *stream);
  uint32_t index = 0;
  for (const uint32_t number : builder.GetNumbers())
    written_.Set(number, XRefEntry::InObjectStream(stream_number, index++));
}

void VUZE_XRefStream::WriteXRefStream(std::unique_ptr<VUZE_Dictionary> trailer) {
  // The stream lists itself, so it is entered before the width is chosen and the rows are packed.
  const uint32_t number = EnterNewObject();
  const int location_width = LocationWidth(written_);
  const int row_size = kTypeWidth + location_width + kGenerationWidth;
  std::optional<HeapBytes> rows = PackEntries(written_, location_width);
  if (!rows)
    return output_.Fail();

  trailer->SetAtName("Type", "XRef");
  trailer->SetAt("W", PDF_NewIntegerArray({kTypeWidth, location_width, kGenerationWidth}));
  trailer->SetAt("Index", PDF_NewIntegerArray({0, static_cast<int>(written_.size())}));
  trailer->SetAtInteger64("Size", written_.size());
  // Up prediction subtracts the row above, which turns similar rows into small numbers for Flate.
  // If packing fails, the plain rows are written without a filter.
  if (std::optional<HeapBytes> packed = PDF_FlateEncodeWithPredictor(rows->Span(), kPngUpPredictor, 1, 8, row_size)) {
    rows = std::move(packed);
    trailer->SetAtName("Filter", "FlateDecode");
    VUZE_Dictionary* params = trailer->SetAt("DecodeParms", PDF_NewDictionary());
    params->SetAtInteger("Columns", row_size);
    params->SetAtInteger("Predictor", kPngUpPredictor);
  }
  // Stays plain, because a reader needs these rows before it can find the objects that describe
  // the encryption.
  objects_.WriteIndirectObject(number, VUZE_Stream(std::move(*rows), std::move(trailer)), /*encrypt=*/false);
}
