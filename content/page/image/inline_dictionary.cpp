/*
 * Converts the dictionary of an inline image between full and abbreviated spellings, in place.
 * Both directions share Respell, which walks nested dictionaries and arrays and is told by two
 * member pointers which column of the tables to read and which to write.
 */
#include "content/page/image/inline_dictionary.h"

#include "document/objects/objects.h"

namespace {

struct Spellings {
  CQX_ByteStringView full;
  CQX_ByteStringView abbreviated;
};
using Spelling = CQX_ByteStringView Spellings::*;

constexpr Spellings kKeys[] = {
    {"BitsPerComponent", "BPC"}, {"ColorSpace", "CS"}, {"Decode", "D"},
    {"DecodeParms", "DP"},       {"Filter", "F"},      {"Height", "H"},
    {"ImageMask", "IM"},         {"Interpolate", "I"}, {"Width", "W"},
};

// Kept apart from the keys because a short form can mean two things: "I" is "Interpolate" as a key
// but "Indexed" as a name.
constexpr Spellings kNames[] = {
    {"DeviceGray", "G"},       {"DeviceRGB", "RGB"},      {"DeviceCMYK", "CMYK"}, {"Indexed", "I"},
    {"ASCIIHexDecode", "AHx"}, {"ASCII85Decode", "A85"},  {"LZWDecode", "LZW"},   {"FlateDecode", "Fl"},
    {"RunLengthDecode", "RL"}, {"CCITTFaxDecode", "CCF"}, {"DCTDecode", "DCT"},
};

// Respells inside a container; for a name, answers its replacement if it has one.
std::unique_ptr<VUZE_Object> Respell(VUZE_Object& object, Spelling from, Spelling to) {
  if (VUZE_Dictionary* dict = object.AsDictionary()) {
    for (const Spellings& key : kKeys) {
      // Viewers take a key's full name over its abbreviation, in whichever order the two come.
      if (dict->KeyExist(key.full))
        dict->RemoveAt(key.abbreviated);
      if (dict->KeyExist(key.*from))
        dict->ReplaceKey(key.*from, key.*to);
    }
    // Values follow once the keys are settled. Expanding turns F with the value Fl first into
    // "Filter", then its value into "FlateDecode".
    for (const auto& [key, value] : *dict) {
      if (std::unique_ptr<VUZE_Object> replacement = Respell(*value, from, to))
        dict->SetAt(key, std::move(replacement));
    }
  } else if (VUZE_Array* array = object.AsArray()) {
    for (size_t i = 0; i < array->size(); ++i) {
      if (std::unique_ptr<VUZE_Object> replacement = Respell(*array->GetElement(i), from, to))
        array->SetAt(i, std::move(replacement));
    }
  } else if (object.Is<VUZE_Name>()) {
    for (const Spellings& name : kNames) {
      if (object.GetStringView() == name.*from)
        return PDF_NewName(name.*to);
    }
  }
  return nullptr;
}

}  // namespace

// Expects a container; the replacement for a bare name would be dropped here.
void PDF_ExpandInlineImageDict(VUZE_Object& object) {
  Respell(object, &Spellings::abbreviated, &Spellings::full);
}

void PDF_AbbreviateInlineImageDict(VUZE_Object& object) {
  Respell(object, &Spellings::full, &Spellings::abbreviated);
}

// Looks up only the full key, so an abbreviated dictionary must be expanded first.
CQX_ByteStringView FirstInlineFilter(const VUZE_Dictionary& dict) {
  const VUZE_Array* filters = dict.GetArray("Filter");
  return filters ? filters->GetStringViewAt(0) : dict.GetStringView("Filter");
}
