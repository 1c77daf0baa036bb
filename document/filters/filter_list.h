#pragma once

#include <optional>
#include <vector>

#include "codec/filters/fax_row_decoder.h"
#include "codec/filters/predictor.h"
#include "document/objects/dictionary.h"

// What a stream's dictionary says about its filters (ISO 32000-1, 7.4).

enum class FilterKind { Flate, Lzw, Ascii85, AsciiHex, RunLength, Fax, Jpeg, Crypt, Other };

struct FilterEntry {
  FilterKind kind = FilterKind::Other;
  // The full name, also where the file has the short one.
  CQX_ByteStringView name;
  VUZE_Dictionary* params = nullptr;
};

using FilterList = std::vector<FilterEntry>;

FilterEntry PDF_IdentifyFilter(CQX_ByteStringView name, VUZE_Dictionary* params = nullptr);
// In the order of decoding; borrowed from the dictionary. Nothing when "Filter" is malformed or absurdly long.
std::optional<FilterList> PDF_GetFilterList(const VUZE_Dictionary& dictionary);
// Makes "Filter" and "DecodeParms" describe data that was decoded up to the filter `stopped_at`, or completely when
// that is empty.
void PDF_RemoveDecodedFilters(VUZE_Dictionary& dictionary, CQX_ByteStringView stopped_at);

// Null parameters give the defaults. Nothing when the size of a row cannot be computed.
std::optional<PredictorParams> PDF_ReadPredictorParams(const VUZE_Dictionary* params);
bool PDF_ReadEarlyChange(const VUZE_Dictionary* params);
// Whether DCT data without an Adobe marker is YCbCr or YCCK.
bool PDF_ReadColorTransform(const VUZE_Dictionary* params, int components);
FaxParams PDF_ReadFaxParams(const VUZE_Dictionary* params);
