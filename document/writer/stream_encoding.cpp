/*
 * Prepares a stream's bytes for writing and, as a separate step, encrypts them. The encoder
 * decodes, compresses or keeps the data and clones the dictionary at its first change, so the
 * source stream stays as it was. Both classes hand out spans over buffers they hold or over their
 * input, so a span is valid only while those live.
 */
#include "document/writer/stream_encoding.h"

#include <utility>

#include "document/filters/filter_list.h"
#include "document/objects/array.h"
#include "document/security/crypto_handler.h"

bool VUZE_FlateEncoder::Init(const VUZE_Stream& stream, StreamTreatment treatment) {
  original_ = stream.GetDict();
  const bool wants_decoding = treatment != StreamTreatment::Keep && treatment != StreamTreatment::Compress;
  // Filters are struck from the dictionary only after decoding worked; otherwise the raw bytes go
  // with the untouched dictionary.
  if (wants_decoding && original_->KeyExist("Filter") && reader_.LoadAllData(&stream)) {
    PDF_RemoveDecodedFilters(GetWritableDict(), reader_.GetImageFilter());
  } else if (!reader_.LoadAllData(&stream, /*raw=*/true)) {
    return false;
  }
  data_ = reader_.Span();

  // A filter that is still there, such as an image filter that was not decoded, rules out adding
  // Flate or Crypt on top.
  if (GetDict().KeyExist("Filter")) {
    ReplaceCryptoFilter();
  } else if (treatment == StreamTreatment::Compress || treatment == StreamTreatment::DecodeAndCompress) {
    Compress();
  } else if (treatment == StreamTreatment::DecodeAndMarkPlain) {
    GetWritableDict().SetAt("Filter", PDF_NewArray())->AddName("Crypt");
  }
  return true;
}

void VUZE_FlateEncoder::Compress() {
  // On failure data and dictionary both stay uncompressed, so they still agree.
  std::optional<HeapBytes> compressed = PDF_FlateEncode(data_);
  if (!compressed)
    return;
  compressed_ = std::move(*compressed);
  data_ = compressed_.Span();
  GetWritableDict().SetAtName("Filter", "FlateDecode");
  GetWritableDict().RemoveAt("DecodeParms");
}

// "Crypto" is no standard filter: it marks Flate data as having been encrypted, which it no longer is here.
void VUZE_FlateEncoder::ReplaceCryptoFilter() {
  const VUZE_Array* filters = GetDict().GetArray("Filter");
  for (size_t i = 0; filters && i < filters->size(); ++i) {
    if (filters->GetStringViewAt(i) != "Crypto")
      continue;
    GetWritableDict().SetAtName("Filter", "FlateDecode");
    GetWritableDict().RemoveAt("DecodeParms");
    return;
  }
}

void VUZE_FlateEncoder::SetLength(int64_t length) {
  const VUZE_Object* old = GetDict().GetElementValue("Length");
  // An equal number is left alone, which can spare the clone.
  if (!old || old->GetKind() != ObjectKind::Number || old->GetInteger64() != length)
    GetWritableDict().SetAtInteger64("Length", length);
}

VUZE_Dictionary& VUZE_FlateEncoder::GetWritableDict() {
  if (!copy_)
    copy_ = CloneObject(*original_);
  return *copy_;
}

bool VUZE_Encryptor::Init(VUZE_CryptoHandler* crypto, ObjectId id, std::span<const uint8_t> data) {
  data_ = data;
  if (!crypto || data.empty())
    return true;
  std::optional<HeapBytes> encrypted = crypto->EncryptContent(id, data);
  if (encrypted)
    encrypted_ = std::move(*encrypted);
  // After a failure this span no longer refers to the plain input.
  data_ = encrypted_.Span();
  return encrypted.has_value();
}
