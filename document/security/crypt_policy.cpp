#include "document/security/crypt_policy.h"

#include "document/filters/filter_list.h"
#include "document/security/crypt_filter.h"

namespace {

bool IsRealFilter(CQX_ByteStringView name) {
  return !name.empty() && name != kIdentityCryptFilter;
}

// ISO 32000-1, 7.4.10: a "Crypt" filter comes first, and without a name it is the identity.
bool HasIdentityCryptFilter(const VUZE_Dictionary& dictionary) {
  const std::optional<FilterList> filters = PDF_GetFilterList(dictionary);
  if (!filters || filters->empty() || filters->front().kind != FilterKind::Crypt)
    return false;
  const VUZE_Dictionary* params = filters->front().params;
  return !params || !IsRealFilter(params->GetStringView("Name"));
}

bool IsEmbeddedFile(const VUZE_Dictionary& dictionary) {
  return dictionary.GetStringView("Type") == "EmbeddedFile";
}

}  // namespace

CryptPolicy::CryptPolicy(VUZE_CryptoHandler* handler, const VUZE_Dictionary& encrypt_dict)
    : handler_(handler), encrypt_dict_number_(encrypt_dict.GetObjNum()) {
  const CQX_ByteStringView filter = encrypt_dict.GetStringView("Filter");
  const bool built_in = filter == kStandardSecurityFilter || filter == kPublicKeySecurityFilter;
  if (!built_in || encrypt_dict.GetInteger("V") < kFirstVersionWithCryptFilters)
    return;
  strings_ = IsRealFilter(encrypt_dict.GetStringView("StrF"));
  streams_ = IsRealFilter(encrypt_dict.GetStringView("StmF"));
  embedded_files_ = encrypt_dict.KeyExist("EFF") ? IsRealFilter(encrypt_dict.GetStringView("EFF")) : streams_;
}

VUZE_CryptoHandler* CryptPolicy::ForStrings(uint32_t number) const {
  return strings_ && number != 0 && number != encrypt_dict_number_ ? handler_ : nullptr;
}

VUZE_CryptoHandler* CryptPolicy::ForStream(uint32_t number, const VUZE_Dictionary& dictionary) const {
  if (!handler_ || !streams_ || number == 0 || number == plain_metadata_)
    return nullptr;
  const bool plain = dictionary.GetStringView("Type") == "XRef" || HasIdentityCryptFilter(dictionary) ||
                     (!embedded_files_ && IsEmbeddedFile(dictionary));
  return plain ? nullptr : handler_;
}

bool CryptPolicy::IsOpaque(const VUZE_Dictionary& dictionary) const {
  return handler_ &&
         (HasIdentityCryptFilter(dictionary) || (!streams_ && embedded_files_ && IsEmbeddedFile(dictionary)));
}

bool PDF_IsSignatureDictionary(const VUZE_Dictionary& dictionary) {
  const VUZE_Object* type = dictionary.GetElement("Type");
  if (!type)
    type = dictionary.GetElement("FT");
  // "Type" is optional (ISO 32000-1, table 252), and the field that would tell is not always at hand.
  if (!type)
    return dictionary.KeyExist("ByteRange");
  return type->GetStringView() == "Sig" || type->GetStringView() == "DocTimeStamp";
}

void PDF_CompleteSignatureType(VUZE_Dictionary& dictionary, uint32_t number, const VUZE_Dictionary* parent) {
  if (!parent || number == 0 || parent->GetRefObjNum("V") != number || parent->GetStringView("FT") != "Sig" ||
      dictionary.KeyExist("Type") || dictionary.KeyExist("FT"))
    return;
  dictionary.SetAtName("Type", dictionary.GetStringView("SubFilter") == "ETSI.RFC3161" ? "DocTimeStamp" : "Sig");
}
