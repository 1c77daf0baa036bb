/*
 * Writes an image from BI to EI, either by repeating the text that the content gave around its
 * data or from an edited clone of its dictionary. The clone goes through steps whose order
 * matters. Compression comes first, as it changes the filter and the data; then the data is
 * trimmed and its missing end marker found; only then is the length known. Keys are abbreviated
 * last, and the loop that writes them relies on the short forms.
 */
#include "content/page/generator/inline_image_writer.h"

#include <new>

#include "content/page/generator/resource_name_map.h"
#include "content/page/image/inline_dictionary.h"
#include "document/document.h"
#include "document/objects/stream_reader.h"
#include "document/syntax/char_class.h"
#include "document/syntax/names.h"
#include "document/syntax/serializer.h"
#include "document/syntax/string_tokens.h"

namespace content {
namespace {

constexpr size_t kLargestUncompressed = 16384;

// Strings are hexadecimal so that no reader finds "ID" in a palette.
void WriteInlineValue(Output& out, const VUZE_Object& value) {
  if (const auto* string = value.As<VUZE_String>()) {
    out << PDF_EncodeString(string->GetBytes(), true);
  } else if (const VUZE_Array* array = value.AsArray()) {
    out << '[';
    // Arrays are walked here so that a palette inside an Indexed colour space becomes hexadecimal
    // too.
    for (const VUZE_Object* element : *array)
      WriteInlineValue(out, *element);
    out << ']';
  } else {
    PDF_SerializeObject(out, &value);
  }
}

// The end-of-data marker that an ASCII filter's data lacks, after `data` has lost its trailing white space.
std::string_view TrimAndFindMissingMarker(std::string_view& data, const VUZE_Dictionary& dict) {
  const CQX_ByteStringView filter = FirstInlineFilter(dict);
  const std::string_view marker = filter == "ASCIIHexDecode" ? ">" : filter == "ASCII85Decode" ? "~>" : "";
  // Data of other filters is left alone, since its last bytes may look like white space. ASCII85
  // data ending in "ab~" and a newline is cut to "ab" and gets the whole "~>"; data ending in "~>"
  // stays as it is.
  while (!marker.empty() && !data.empty() && (IsPdfWhitespace(data.back()) || data.back() == '~'))
    data.remove_suffix(1);
  return data.empty() || data.ends_with(marker) ? "" : marker;
}

void PrepareInlineImageDict(VUZE_Dictionary& dict, size_t data_size, int file_version) {
  for (const char* key : {"Type", "Subtype", "Length", "L"})
    dict.RemoveAt(key);
  // The length counts an added marker, but not the line break before EI.
  if (file_version >= kPdfVersion20)
    dict.SetAtInteger64("L", static_cast<int64_t>(data_size));
  PDF_AbbreviateInlineImageDict(dict);
}

// An image that nothing changed is written as the content gave it, where its colour space's name, if it has one,
// still stands for that colour space. Otherwise its dictionary is written again, with each key once.
bool WriteAsGiven(Output& out, const VUZE_ImageXObject& image) {
  const std::optional<VUZE_ImageXObject::InlineText>& text = image.inline_text();
  if (!text)
    return false;
  const CQX_ByteString name = image.stream()->GetDict()->GetStringView("ColorSpace");
  if (const VUZE_Object* space = image.inline_color_space()) {
    const VUZE_Dictionary* resources = out.holder().resources();
    const VUZE_Dictionary* spaces = resources ? resources->GetDict(ResourceTypeKey(ResourceType::ColorSpace)) : nullptr;
    // A missing or different entry under the name makes the given text unusable. Nothing has been
    // written by then, so the caller can start afresh.
    const VUZE_Object* listed = spaces ? spaces->GetElementValue(name) : nullptr;
    if (!listed || (listed != space && !listed->IsIdentical(space)))
      return false;
  }
  VUZE_StreamReader reader;
  if (!reader.LoadAllData(image.stream(), true))
    throw std::bad_alloc();
  if (image.inline_color_space())
    out.holder().RecordName(name);
  out << "BI" << text->before_data << CQX_ByteStringView(reader.Span()) << text->after_data;
  return true;
}

}  // namespace

void WriteInlineImage(Output& out, const VUZE_ImageXObject& image) {
  if (WriteAsGiven(out, image))
    return;
  const std::unique_ptr<VUZE_Dictionary> dict = CloneObject(*image.stream()->GetDict());
  VUZE_StreamReader reader;
  if (!dict || !reader.LoadAllData(image.stream(), true))
    throw std::bad_alloc();
  // Data of exactly 16384 bytes stays as it is. If compression gives no result, the data is
  // written unfiltered.
  const std::optional<HeapBytes> compressed = !dict->KeyExist("Filter") && reader.GetSize() > kLargestUncompressed
                                                  ? PDF_FlateEncode(reader.Span())
                                                  : std::nullopt;
  if (compressed) {
    dict->SetAtName("Filter", "FlateDecode");
    // These parameters would otherwise be applied to the new filter.
    dict->RemoveAt("DecodeParms");
  }
  std::string_view data = CQX_ByteStringView(compressed ? compressed->Span() : reader.Span());
  const std::string_view marker = TrimAndFindMissingMarker(data, *dict);
  PrepareInlineImageDict(*dict, data.size() + marker.size(), image.document().GetFileVersion());

  out << "BI";
  for (const auto& [key, value] : *dict) {
    out << " /" << PDF_NameEncode(key);
    // An inline image cannot hold a reference, so such a colour space is entered in the resources
    // and written by name.
    VUZE_Object* resource = value->Is<VUZE_Reference>() ? value->GetDirect() : image.inline_color_space();
    if (key == "CS" && resource)
      out.AppendResource(*resource, ResourceType::ColorSpace);
    else
      WriteInlineValue(out, *value);
  }
  // A single white-space character parts ID from the data; a second one would be read as data.
  out << " ID\n" << data << marker << "\nEI ";
}

}  // namespace content
