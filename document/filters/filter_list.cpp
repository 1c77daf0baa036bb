#include "document/filters/filter_list.h"

#include <algorithm>
#include <span>

#include "document/filters/stream_decoding.h"
#include "document/objects/array.h"
#include "document/objects/primitives.h"

namespace {

constexpr size_t kMaxFilters = 32;
// Larger values are mistakes, and stand for an unknown height.
constexpr int kMaxFaxRows = 65535;

struct KnownFilter {
  FilterKind kind;
  CQX_ByteStringView name;
  CQX_ByteStringView short_name;
};

constexpr KnownFilter kKnownFilters[] = {
    {FilterKind::Flate, "FlateDecode", "Fl"},         {FilterKind::Lzw, "LZWDecode", "LZW"},
    {FilterKind::Ascii85, "ASCII85Decode", "A85"},    {FilterKind::AsciiHex, "ASCIIHexDecode", "AHx"},
    {FilterKind::RunLength, "RunLengthDecode", "RL"}, {FilterKind::Fax, "CCITTFaxDecode", "CCF"},
    {FilterKind::Jpeg, "DCTDecode", "DCT"},           {FilterKind::Crypt, "Crypt", "Crypt"},
};

// Parameters count only in the shape of the filters, as both viewers take them: a dictionary for a filter named
// alone, an array for an array of filters. Those of one filter wrapped in an array, or given bare for an array of one,
// are passed over.
VUZE_Dictionary* ParamsAt(const VUZE_Object* params, size_t index, bool filters_in_array) {
  const auto* array = ObjectCast<VUZE_Array>(params);
  if (filters_in_array)
    return array ? array->GetDictAt(index) : nullptr;
  return params && !array ? params->GetDict() : nullptr;
}

void SetFilters(VUZE_Dictionary& dictionary, std::span<const FilterEntry> filters) {
  auto names = PDF_NewArray();
  auto params = PDF_NewArray();
  for (const FilterEntry& filter : filters) {
    names->AddName(filter.name);
    params->Add(filter.params ? filter.params->Clone() : std::unique_ptr<VUZE_Object>(PDF_NewNull()));
  }
  const bool has_params = std::ranges::any_of(filters, &FilterEntry::params);
  const auto unwrap = [&](std::unique_ptr<VUZE_Array>& array) -> std::unique_ptr<VUZE_Object> {
    if (filters.size() > 1)
      return std::move(array);
    return array->RemoveAt(0);
  };
  dictionary.SetAt("Filter", unwrap(names));
  dictionary.SetAt("DecodeParms", has_params ? unwrap(params) : nullptr);
}

}  // namespace

FilterEntry PDF_IdentifyFilter(CQX_ByteStringView name, VUZE_Dictionary* params) {
  for (const KnownFilter& known : kKnownFilters) {
    if (name == known.name || name == known.short_name)
      return {known.kind, known.name, params};
  }
  return {FilterKind::Other, name, params};
}

std::optional<FilterList> PDF_GetFilterList(const VUZE_Dictionary& dictionary) {
  const VUZE_Object* filter = dictionary.GetElementValue("Filter");
  if (!filter || filter->Is<VUZE_Null>())
    return FilterList();
  const VUZE_Array* array = filter->AsArray();
  if (array ? array->size() > kMaxFilters : !filter->Is<VUZE_Name>())
    return std::nullopt;

  const VUZE_Object* params = dictionary.GetElementValue("DecodeParms");
  const size_t count = array ? array->size() : 1;
  FilterList filters;
  for (size_t i = 0; i < count; ++i) {
    const CQX_ByteStringView name = array ? array->GetStringViewAt(i) : filter->GetStringView();
    if (name.empty())
      return std::nullopt;
    filters.push_back(PDF_IdentifyFilter(name, ParamsAt(params, i, array != nullptr)));
  }
  return filters;
}

void PDF_RemoveDecodedFilters(VUZE_Dictionary& dictionary, CQX_ByteStringView stopped_at) {
  const FilterList filters = PDF_GetFilterList(dictionary).value_or(FilterList());
  const auto first_left = std::ranges::find(filters, stopped_at, &FilterEntry::name);
  if (stopped_at.empty() || first_left != filters.begin())
    SetFilters(dictionary, {first_left, filters.end()});
}

std::optional<PredictorParams> PDF_ReadPredictorParams(const VUZE_Dictionary* params) {
  PredictorParams result;
  if (!params)
    return result;
  result = {params->GetInteger("Predictor"), params->GetIntegerOr("Colors", result.colors),
            params->GetIntegerOr("BitsPerComponent", result.bits_per_component),
            params->GetIntegerOr("Columns", result.columns)};
  // Beyond PNG's predictors viewers part: mutool passes the data on as it is, poppler undoes PNG's. No reading of such
  // data shows what both do.
  if (result.predictor > PredictorParams::kLastPng ||
      !PDF_CheckPredictorParams(result.colors, result.bits_per_component, result.columns))
    return std::nullopt;
  return result;
}

bool PDF_ReadEarlyChange(const VUZE_Dictionary* params) {
  return !params || params->GetIntegerOr("EarlyChange", 1) != 0;
}

bool PDF_ReadColorTransform(const VUZE_Dictionary* params, int components) {
  return params && params->KeyExist("ColorTransform") ? params->GetInteger("ColorTransform") != 0 : components == 3;
}

FaxParams PDF_ReadFaxParams(const VUZE_Dictionary* params) {
  if (!params)
    return {};
  const int rows = params->GetInteger("Rows");
  return {.k = params->GetInteger("K"),
          .end_of_line = params->GetInteger("EndOfLine") != 0,
          .encoded_byte_align = params->GetInteger("EncodedByteAlign") != 0,
          .black_is_1 = params->GetInteger("BlackIs1") != 0,
          .columns = params->GetIntegerOr("Columns", FaxParams().columns),
          .rows = rows <= kMaxFaxRows ? rows : 0,
          .damaged_rows_before_error = params->GetInteger("DamagedRowsBeforeError")};
}
