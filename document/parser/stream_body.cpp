/*
 * Finds where the data of a stream lies and makes a stream object of it, either as a range that
 * stays in the file or as decrypted bytes in memory. MeasureStream does the finding for the
 * functions that read, skip and reload streams. It must be called with the position right behind
 * the keyword "stream". The declared length is believed only if "endstream" follows the data;
 * otherwise the closing keywords are searched for.
 */
#include <algorithm>
#include <utility>

#include "document/parser/syntax_parser.h"
#include "document/security/crypto_handler.h"
#include "document/syntax/char_class.h"

namespace {

constexpr CQX_ByteStringView kEndStream = "endstream";
constexpr CQX_ByteStringView kEndObject = "endobj";
constexpr size_t kMaxLineEndLength = 2;

}  // namespace

// Negative when it cannot be had. Only the stream that is an indirect object itself may load another object for it.
int64_t VUZE_SyntaxParser::ResolveStreamLength(const VUZE_Dictionary& dictionary, const ReadContext& context) {
  // Where loading is not allowed, only a number written in the dictionary itself will do. Anything
  // else gives -1, and the length is then found by search.
  const bool may_load = context.level == 0 && !context.repairing;
  const auto* length =
      ObjectCast<VUZE_Number>(may_load ? dictionary.GetElementValue("Length") : dictionary.GetElement("Length"));
  return length ? length->GetInteger64() : -1;
}

// Moves past "endstream" when that stands at most a line end after the data.
bool VUZE_SyntaxParser::SkipEndOfStream(int64_t data_end) {
  // With data_end at 500 and "\r\nendstream" there, the gap is 2 and the position becomes 511.
  // Three bytes of white space are too many, and the position then stays as it was.
  const CQX_ByteStringView text = window_.View(data_end, kMaxLineEndLength + kEndStream.size());
  size_t gap = 0;
  while (gap < kMaxLineEndLength && gap < text.size() && IsPdfWhitespace(text[gap]))
    ++gap;
  if (!text.substr(gap).starts_with(kEndStream))
    return false;
  position_ = data_end + static_cast<int64_t>(gap + kEndStream.size());
  return true;
}

// The length up to the keyword that ends the data. Leaves the position after "endstream", or on "endobj".
std::optional<int64_t> VUZE_SyntaxParser::SearchStreamLength(int64_t start, int64_t declared_length) {
  const std::optional<int64_t> end_stream = FindClosingKeyword(kEndStream, start, last_endstream_);
  const std::optional<int64_t> end_object = FindClosingKeyword(kEndObject, start, last_endobj_);
  if (!end_stream) {
    if (!end_object)
      return std::nullopt;
    position_ = *end_object;
    // With start at 100 and "endobj" at 400, a declared length of 250 is kept, while 900 is cut to
    // 300 and -1 becomes 300.
    return declared_length > 0 ? std::min(declared_length, *end_object - start) : *end_object - start;
  }
  // If "endobj" comes first, the "endstream" found may belong to a later object, so the nearer
  // keyword ends the data.
  int64_t end = std::min(*end_stream, end_object.value_or(*end_stream));
  position_ = end == *end_stream ? end + std::ssize(kEndStream) : end;
  // Takes off one line end at most, as it belongs to the keyword and not to the data. Testing for
  // the line feed first is what removes both bytes of "\r\n". The comparison with start keeps
  // empty data from going negative.
  if (end > start && PeekByteAt(end - 1) == '\n')
    --end;
  if (end > start && PeekByteAt(end - 1) == '\r')
    --end;
  return end - start;
}

// From after the keyword "stream" to after the stream.
std::optional<VUZE_SyntaxParser::StreamExtent> VUZE_SyntaxParser::MeasureStream(VUZE_Dictionary& dictionary,
                                                                                const ReadContext& context) {
  const int64_t declared_length = ResolveStreamLength(dictionary, context);
  const auto ends_as_declared = [&](int64_t start) {
    return RangeFits(start, declared_length, GetLength()) && SkipEndOfStream(start + declared_length);
  };
  // In "stream DATA" this is the position of the D, whereas SkipLineEnd would run on to the end of
  // the first line of data.
  const int64_t after_keyword = position_ + (PeekByteAt(position_) == ' ');
  SkipLineEnd();
  const int64_t start = position_;
  if (ends_as_declared(start))
    return StreamExtent{start, declared_length};
  // Some writers put a space or nothing in place of the line end, which must not cost the data its first line.
  if (!IsPdfLineEnd(PeekByteAt(after_keyword)) && ends_as_declared(after_keyword))
    return StreamExtent{after_keyword, declared_length, /*repaired=*/true};

  const std::optional<int64_t> length = SearchStreamLength(start, declared_length);
  if (!length)
    return std::nullopt;
  // Brings the dictionary into line with the data, so that later readers do not meet the wrong
  // length again.
  dictionary.SetAtInteger64("Length", *length);
  return StreamExtent{start, *length, /*repaired=*/true};
}

bool VUZE_SyntaxParser::StaysInFile(int64_t length, const ReadContext& context) const {
  if (!window_.GetFile())
    return false;
  // During a repair no data is loaded. Otherwise a nested stream is always read into memory, and
  // an outer one stays in the file if it is too long or the streams read so far have used up the
  // budget.
  return context.repairing || (context.level == 0 && (length > limits_.max_in_memory_stream_length ||
                                                      in_memory_total_ > limits_.in_memory_total_budget));
}

StreamFileRange VUZE_SyntaxParser::RangeOf(const StreamExtent& extent, const VUZE_Dictionary& dictionary,
                                           ObjectId owner) const {
  // Positions here count from the PDF header, those of the range from the start of the file. With
  // the header at 10, data at 500 lies at 510.
  return {window_.GetFile(), window_.GetHeaderOffset() + extent.start, extent.length,
          crypt_.ForStream(owner.number, dictionary), owner.generation};
}

std::optional<HeapBytes> VUZE_SyntaxParser::ReadStreamData(const StreamExtent& extent, VUZE_CryptoHandler* crypto,
                                                           ObjectId owner) {
  HeapBytes data;
  if (!data.AllocateUninitialized(extent.length)) {
    // Marks the window as failed, so that lack of memory can be told from a damaged stream.
    window_.MarkFailed();
    return std::nullopt;
  }
  if (!window_.ReadBlock(extent.start, data.Span()))
    return std::nullopt;
  in_memory_total_ += data.size();
  if (!crypto)
    return data;
  std::optional<HeapBytes> plain = crypto->DecryptContent(owner, data.Span());
  if (!plain)
    window_.MarkFailed();
  return plain;
}

std::unique_ptr<VUZE_Stream> VUZE_SyntaxParser::ReadStreamBody(std::unique_ptr<VUZE_Dictionary> dictionary,
                                                               const ReadContext& context) {
  const std::optional<StreamExtent> extent = MeasureStream(*dictionary, context);
  if (!extent)
    return nullptr;
  // A nested stream is encrypted with its owner; its own entries are not consulted, as they could load other objects.
  const StreamFileRange range =
      context.level == 0 ? RangeOf(*extent, *dictionary, context.owner) : RangeOf(*extent, {}, context.owner);
  // The range has to be complete by now, as both ways out move the dictionary into the stream.
  if (StaysInFile(extent->length, context))
    return std::make_unique<VUZE_Stream>(range, std::move(dictionary));
  std::optional<HeapBytes> data = ReadStreamData(*extent, range.crypto, context.owner);
  return data ? std::make_unique<VUZE_Stream>(std::move(*data), std::move(dictionary)) : nullptr;
}

std::optional<RawObjectExtent> VUZE_SyntaxParser::SkipStreamObject(VUZE_IndirectObjectStore& store) {
  const auto dictionary = ObjectCast<VUZE_Dictionary>(ReadObject(&store, {}, {.skip_stream_data = true}));
  if (!dictionary || ReadKeyword() != "stream")
    return std::nullopt;
  const std::optional<StreamExtent> extent = MeasureStream(*dictionary, {.store = &store});
  // Only a stream that ends exactly as declared, followed by a separate "endobj", can be passed on
  // as raw bytes. After a repair the Length in the file no longer matches what was measured.
  if (!extent || extent->repaired || IsPdfWordByte(PeekByteAt(position_)) || ReadKeyword() != kEndObject)
    return std::nullopt;
  return RawObjectExtent{.end = position_, .is_file_structure = PDF_IsFileStructureStream(*dictionary)};
}

bool VUZE_SyntaxParser::ReloadStream(VUZE_IndirectObjectStore& store, ObjectId owner, VUZE_Stream& stream) {
  const auto dictionary = ObjectCast<VUZE_Dictionary>(ReadObject(&store, owner, {.skip_stream_data = true}));
  if (!dictionary || ReadKeyword() != "stream")
    return false;
  const std::optional<StreamExtent> extent = MeasureStream(*dictionary, {.store = &store});
  if (!extent)
    return false;
  // Comes before the merge, which moves the entries out of the dictionary that the crypt settings
  // are looked up in. Until here the stream is unchanged, so a failed reload leaves it as it was.
  stream.SetFileSource(RangeOf(*extent, *dictionary, owner));
  PDF_MergeStreamDictionary(*stream.GetDict(), *dictionary);
  return true;
}

bool PDF_IsFileStructureStream(const VUZE_Dictionary& dictionary) {
  const CQX_ByteStringView type = dictionary.GetStringView("Type");
  return type == "XRef" || type == "ObjStm";
}

// The reread entries come in, but the current ColorSpace and Resources are kept by moving them
// into reread first, from where the last line brings them back. New resources are moved into the
// current dictionary. If reread has Resources that are not a direct dictionary, those win.
void PDF_MergeStreamDictionary(VUZE_Dictionary& current, VUZE_Dictionary& reread) {
  if (current.KeyExist("ColorSpace"))
    reread.SetAt("ColorSpace", current.RemoveAt("ColorSpace"));
  if (auto* resources = ObjectCast<VUZE_Dictionary>(current.GetElement("Resources"))) {
    auto* new_resources = ObjectCast<VUZE_Dictionary>(reread.GetElement("Resources"));
    if (new_resources)
      resources->MoveAllFrom(*new_resources);
    if (new_resources || !reread.KeyExist("Resources"))
      reread.SetAt("Resources", current.RemoveAt("Resources"));
  }
  current.MoveAllFrom(reread);
}
