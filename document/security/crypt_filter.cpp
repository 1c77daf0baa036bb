#include "document/security/crypt_filter.h"

namespace {

constexpr int kMinKeyBits = 40;

std::optional<CryptFilterInfo> IfUsable(Cipher cipher, int key_length) {
  const auto length = static_cast<size_t>(key_length);
  const bool usable = cipher == Cipher::Aes ? length == kAes128KeyLength || length == kMaxKeyLength
                                            : length >= kMinKeyBits / 8 && length <= kMaxKeyLength;
  return usable ? std::optional(CryptFilterInfo{cipher, length}) : std::nullopt;
}

}  // namespace

std::optional<CryptFilterInfo> PDF_GetCryptFilterInfo(const VUZE_Dictionary& encrypt_dict, CQX_ByteStringView name) {
  const int version = encrypt_dict.GetInteger("V");
  if (version < kFirstVersionWithCryptFilters)
    return IfUsable(Cipher::Rc4, (version < 2 ? kMinKeyBits : encrypt_dict.GetIntegerOr("Length", kMinKeyBits)) / 8);

  const VUZE_Dictionary* filters = encrypt_dict.GetDict("CF");
  if (filters && name == kIdentityCryptFilter)
    return CryptFilterInfo();
  const VUZE_Dictionary* filter = filters ? filters->GetDict(name) : nullptr;
  if (!filter)
    return std::nullopt;

  int length = version == kFirstVersionWithCryptFilters ? filter->GetInteger("Length") : 0;
  if (length == 0)
    length = encrypt_dict.GetIntegerOr("Length", version == kFirstVersionWithCryptFilters ? 128 : 256);
  // Writers disagree on the unit.
  if (length >= kMinKeyBits)
    length /= 8;
  // Files that say "None" are in fact encrypted with RC4.
  const CQX_ByteStringView method = filter->GetStringView("CFM");
  return IfUsable(method == "AESV2" || method == "AESV3" || method == "AESV4" ? Cipher::Aes : Cipher::Rc4, length);
}
