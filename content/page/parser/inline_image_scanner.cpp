/*
 * Finds where an inline image's dictionary and data end inside page content, and decodes such
 * data. FindInlineHeader cuts off the text before the data, ParseInlineDictionary turns it into a
 * dictionary, and FindInlineData uses that to locate the closing marker by computed size, by the
 * filter's own end or by a trial decoding. An empty answer from the searches can mean that the
 * content is still incomplete, so the caller may try again with more. The work counter grows with
 * the bytes decoded or guessed over, on repeated attempts too.
 */
#include "content/page/parser/inline_image_scanner.h"

#include <algorithm>

#include "codec/jpeg/jpeg_module.h"
#include "content/page/image/inline_dictionary.h"
#include "content/page/parser/content_tokenizer.h"
#include "document/filters/filter_list.h"
#include "document/module_manager.h"
#include "document/objects/objects.h"
#include "document/syntax/char_class.h"
#include "document/syntax/simple_tokenizer.h"

namespace {

constexpr size_t kNotFound = std::string_view::npos;
constexpr std::string_view kEndMarker = "EI";
constexpr size_t kMaxDecodedSize = size_t{64} << 20;
// What a decoder may leave unread: a checksum, an end-of-data code and white space.
constexpr size_t kMaxUnreadBytes = 32;
// How far past a marker the bytes must look like content.
constexpr size_t kLookahead = 10;

std::optional<InlinePart> UpToMarker(std::string_view content, size_t data_size) {
  // A size beyond the content, kNotFound included, finds nothing, so callers can pass a failed
  // search straight in. For a size of 4 and "abcd", a line feed and "EI", the marker is at 4 + 1 =
  // 5 and the part ends at 7.
  const size_t marker = content.find(kEndMarker, data_size);
  if (marker == kNotFound)
    return std::nullopt;
  return InlinePart{content.substr(0, data_size), marker + kEndMarker.size()};
}

CheckedSize ExpectedImageSize(const VUZE_Dictionary& dict, size_t components) {
  const bool is_mask = !dict.KeyExist("ColorSpace") || dict.GetInteger("ImageMask") != 0;
  const CheckedSize pixel_bits = is_mask ? 1 : CheckedSize(components) * dict.GetInteger("BitsPerComponent");
  // Each row is rounded up to whole bytes before it is multiplied by the height. A mask 10 wide
  // and 4 high takes (10 + 7) / 8 = 2 bytes a row, 8 in all.
  return (pixel_bits * dict.GetInteger("Width") + 7) / 8 * dict.GetInteger("Height");
}

// Whether what follows a marker is content rather than more binary data.
bool CheckInlineEnd(std::string_view rest) {
  return rest.empty() || (IsPdfWhitespace(rest.front()) && std::ranges::all_of(rest.substr(0, kLookahead), [](char c) {
                            return static_cast<uint8_t>(c) >= '\t' && static_cast<uint8_t>(c) <= 0x7F;
                          }));
}

// The last resort, since binary data can hold anything.
std::optional<InlinePart> GuessEnd(std::string_view content) {
  // The search starts at 1 so that a byte before the marker exists to be tested. That white space
  // is left out of the data.
  for (size_t at = content.find(kEndMarker, 1); at != kNotFound; at = content.find(kEndMarker, at + 1)) {
    if (IsPdfWhitespace(content[at - 1]) && CheckInlineEnd(content.substr(at + kEndMarker.size())))
      return InlinePart{content.substr(0, at - 1), at + kEndMarker.size()};
  }
  return std::nullopt;
}

std::optional<size_t> FindEncodedLength(CQX_ByteStringView content, const VUZE_Dictionary& dict, size_t& work) {
  // Only the first filter is undone, since it alone decides where the raw bytes end; an array of
  // parameters therefore gives its first entry.
  const VUZE_Array* all_params = dict.GetArray("DecodeParms");
  const std::optional<DecodedBlock> decoded = PDF_DecodeInlineImageData(
      content.Bytes(), dict.GetInteger("Width"), dict.GetInteger("Height"), FirstInlineFilter(dict),
      all_params ? all_params->GetDictAt(0) : dict.GetDict("DecodeParms"));
  work += decoded ? decoded->data.size() : 0;
  return decoded && decoded->consumed <= content.size() ? std::optional(decoded->consumed) : std::nullopt;
}

std::optional<InlinePart> FindEndByDecoding(std::string_view content, bool at_end, const VUZE_Dictionary& dict,
                                            size_t& work) {
  const std::optional<size_t> length = FindEncodedLength(content, dict, work);
  // A decoder that has run out of bytes reports a place close to their end.
  if (!length || (!at_end && content.size() - *length < 2 * kMaxUnreadBytes))
    return std::nullopt;
  // The marker has to lie within 32 bytes of where the decoder stopped, so a decoder that stops
  // far too early yields no part. Skipped bytes before the marker still count as data.
  const std::string_view near = content.substr(0, *length + kMaxUnreadBytes);
  for (size_t at = near.find(kEndMarker, *length); at != kNotFound; at = near.find(kEndMarker, at + 1)) {
    const size_t end = at + kEndMarker.size();
    // The white space is dropped only if it lies past what the decoder consumed. With 100 bytes
    // consumed and the marker at 101, the data is 100 bytes; with the marker at 100, byte 99
    // belongs to the encoded data and stays.
    const bool has_separator = at > *length && IsPdfWhitespace(content[at - 1]);
    if (end == content.size() || !IsPdfWordByte(content[end]))
      return InlinePart{content.substr(0, at - has_separator), end};
  }
  return std::nullopt;
}

std::optional<InlinePart> FindEnd(std::string_view content, bool at_end, const VUZE_Dictionary& dict, size_t components,
                                  size_t& work) {
  const CQX_ByteStringView filter = FirstInlineFilter(dict);
  std::optional<InlinePart> part;
  if (filter.empty()) {
    const CheckedSize size = ExpectedImageSize(dict, components);
    return size.IsValid() ? UpToMarker(content, size.Value()) : std::nullopt;
  }
  if (filter == "ASCIIHexDecode") {
    // Hex digits include no I, so the first marker can't be part of the data.
    part = UpToMarker(content, content.find(kEndMarker));
  } else if (filter == "ASCII85Decode") {
    const size_t tilde = content.find('~');
    part = UpToMarker(content, tilde == kNotFound ? tilde : tilde + 1 + content.substr(tilde).starts_with("~>"));
  } else {
    part = FindEndByDecoding(content, at_end, dict, work);
  }
  // Guessing waits until no more content can come, because more bytes may still let the stricter
  // search succeed.
  if (part || !at_end)
    return part;
  work += content.size();
  return GuessEnd(content);
}

// Some producers follow ID with a whole CR LF, although one byte is the rule.
bool HasTwoSeparators(std::string_view content, const VUZE_Dictionary& dict, size_t components) {
  if (!content.starts_with("\r\n"))
    return false;
  if (!FirstInlineFilter(dict).empty())
    return true;
  // Without a filter the line feed may be the first data byte, so the end decides. For 4 data
  // bytes, CR LF "abcd" LF "EI" has "d" at index 5, where a single separator would need white
  // space or the marker, so there are two. An overflowing size becomes kNotFound, which leaves the
  // rest empty and answers false.
  const size_t after_data = (ExpectedImageSize(dict, components) + 2).ValueOr(kNotFound);
  const std::string_view rest = content.substr(std::min(after_data, content.size()));
  return rest.starts_with("\r\nEI") || (!rest.empty() && !IsPdfWhitespace(content[after_data - 1]) &&
                                        !content.substr(after_data - 1).starts_with(kEndMarker));
}

}  // namespace

std::optional<InlineHeader> FindInlineHeader(CQX_ByteStringView content) {
  VUZE_SimpleTokenizer words(content);
  // A word that reaches the end of the content is not judged, as it may be cut off. In "/W 8 ID x"
  // the word ID starts at 5, so the text is the first 5 bytes and the header ends at 7. An EI met
  // first ends an image without data, which the flag tells.
  for (CQX_ByteStringView word = words.GetWord(); words.GetPosition() < content.size(); word = words.GetWord()) {
    const size_t start = word.data() - content.data() + (word == "/ID");
    if (word.starts_with("ID") || word == "/ID" || word == kEndMarker)
      return InlineHeader{{content.substr(0, word.data() - content.data()), start + 2}, word != kEndMarker};
  }
  return std::nullopt;
}

std::unique_ptr<VUZE_Dictionary> ParseInlineDictionary(CQX_ByteStringView text) {
  ContentTokenizer::Listener ignore_operators;
  ContentTokenizer tokenizer(ignore_operators);
  OperandStack& operands = tokenizer.operands();
  // The header text has no angle brackets of its own, so the dictionary is opened by hand before
  // parsing and closed after it. FinishToken is needed in between, because a last word that
  // touches the end of the text is held back until then. A container still open afterwards means
  // no dictionary.
  operands.Open(Operand::Kind::Dictionary);
  if (!tokenizer.ParseData(text.Bytes()) || !tokenizer.FinishToken())
    return nullptr;
  operands.Close(Operand::Kind::Dictionary);
  auto dict = ObjectCast<VUZE_Dictionary>(operands.HasOpenContainer() ? nullptr : operands.GetObject(0));
  if (dict)
    PDF_ExpandInlineImageDict(*dict);
  return dict;
}

std::optional<InlinePart> FindInlineData(CQX_ByteStringView content, bool at_end, const VUZE_Dictionary& dict,
                                         size_t components, size_t& work) {
  // The separators are cut off before the search and added back to the end, which counts from the
  // start of the content passed in.
  const size_t separators = std::min<size_t>(content.size(), HasTwoSeparators(content, dict, components) ? 2 : 1);
  std::optional<InlinePart> part = FindEnd(content.substr(separators), at_end, dict, components, work);
  if (part)
    part->end += separators;
  // Unless the content is complete, an end is reported only with ten more bytes behind it: an end
  // at 500 is withheld at 505 bytes and given at 510.
  return part && (at_end || part->end + kLookahead <= content.size()) ? part : std::nullopt;
}

std::optional<DecodedBlock> PDF_DecodeInlineImageData(std::span<const uint8_t> source, int width, int height,
                                                      CQX_ByteStringView filter, const VUZE_Dictionary* params) {
  const auto is = [filter](std::string_view name, std::string_view abbreviation) {
    return filter == name || filter == abbreviation;
  };
  const bool is_lzw = is("LZWDecode", "LZW");
  if (is_lzw || is("FlateDecode", "Fl"))
    return PDF_FlateOrLZWDecode(is_lzw, source, params, 0, kMaxDecodedSize);
  if (is("RunLengthDecode", "RL"))
    return PDF_RunLengthDecode(source);
  if (is("ASCII85Decode", "A85"))
    return PDF_A85Decode(source);
  if (is("ASCIIHexDecode", "AHx"))
    return PDF_HexDecode(source);
  if (is("CCITTFaxDecode", "CCF"))
    return PDF_DecodeAllScanlines(PDF_CreateFaxDecoder(source, width, height, 1, params));
  ICodec_JpegModule* jpeg = VUZE_ModuleManager::Get()->GetJpegModule();
  if (!is("DCTDecode", "DCT") || !jpeg)
    return std::nullopt;
  // The component count from the JPEG header helps to choose the color transform; an unreadable
  // header counts as 0 components.
  const std::optional<JpegImageInfo> header = jpeg->ReadImageInfo(source);
  const bool color_transform = PDF_ReadColorTransform(params, header ? header->components : 0);
  return PDF_DecodeAllScanlines(jpeg->CreateDecoder(source, width, height, 0, color_transform));
}

std::optional<DecodedBlock> PDF_DecodeAllScanlines(std::unique_ptr<ICodec_ScanlineDecoder> decoder) {
  if (!decoder)
    return std::nullopt;
  const ScanlineFormat format = {decoder->GetWidth(), decoder->GetHeight(), decoder->GetComponentCount(),
                                 decoder->GetBitsPerComponent()};
  // An overflowing size becomes 0 and is refused together with an empty image. Past this check the
  // row size is known to be valid, so its value can be taken directly.
  const size_t size = (format.RowSize() * format.height).ValueOr(0);
  DecodedBlock block;
  if (size == 0 || size > kMaxDecodedSize || !block.data.Allocate(size))
    return std::nullopt;
  const size_t row_size = format.RowSize().Value();
  for (int line = 0; line < format.height; ++line) {
    const std::span<const uint8_t> row = decoder->GetScanline(line);
    // A short row ends the copying, but the rows before it are kept and the block is still
    // returned at full size.
    if (row.size() < row_size)
      break;
    std::copy_n(row.begin(), row_size, &block.data[line * row_size]);
  }
  // Asked only after the rows are read, since FindEncodedLength takes this as the place where the
  // encoded data ends.
  block.consumed = decoder->GetConsumedBytes();
  return block;
}
