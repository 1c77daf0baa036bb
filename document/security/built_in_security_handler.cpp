#include "document/security/built_in_security_handler.h"

#include "document/security/standard_crypto_handler.h"

std::optional<CryptInfo> BuiltInSecurityHandler::Filter::GetCryptInfo() const {
  if (!key)
    return std::nullopt;
  return CryptInfo{info.cipher, std::span(*key).first(info.key_length)};
}

bool BuiltInSecurityHandler::LoadCryptFilters(const VUZE_Dictionary& encrypt_dict, CQX_ByteStringView default_name) {
  encrypt_dict_ = &encrypt_dict;
  const std::optional<CryptFilterInfo> default_info = PDF_GetCryptFilterInfo(encrypt_dict, default_name);
  if (!default_info)
    return false;
  default_filter_.info = *default_info;
  if (HasCryptFilters()) {
    for (const auto& entry : *encrypt_dict.GetDict("CF")) {
      if (const std::optional<CryptFilterInfo> info = PDF_GetCryptFilterInfo(encrypt_dict, entry.key))
        filters_[entry.key].info = *info;
    }
  }
  if (!EnsureKey(default_name, default_filter_))
    return false;
  if (const auto same = filters_.find(default_name); same != filters_.end())
    same->second.key = default_filter_.key;
  return true;
}

bool BuiltInSecurityHandler::EnsureKey(CQX_ByteStringView name, Filter& filter) {
  if (!filter.key)
    filter.key = filter.info.cipher == Cipher::None ? FileKey() : Authorize(name, filter.info.key_length);
  return filter.key.has_value();
}

bool BuiltInSecurityHandler::InitCryptFilters(CQX_ByteStringView name) {
  if (!HasCryptFilters())
    return true;
  if (name.empty()) {
    name = EncryptDict().GetStringView("EFF");
    if (name.empty() || name == kIdentityCryptFilter)
      return true;
    const VUZE_Dictionary* filter = EncryptDict().GetDict("CF")->GetDict(name);
    if (filter && filter->GetStringView("AuthEvent") != "DocOpen")
      return true;
  }
  const auto found = filters_.find(name);
  return found != filters_.end() && EnsureKey(name, found->second);
}

std::optional<CryptInfo> BuiltInSecurityHandler::GetCryptInfo(CQX_ByteStringView name) const {
  const auto found = filters_.find(name);
  return found != filters_.end() ? found->second.GetCryptInfo() : std::nullopt;
}

std::unique_ptr<VUZE_CryptoHandler> BuiltInSecurityHandler::CreateCryptoHandler() {
  return std::make_unique<VUZE_StandardCryptoHandler>();
}

std::unique_ptr<VUZE_CryptoHandler> BuiltInSecurityHandler::CreateFilterHandler(CQX_ByteStringView name) {
  return std::make_unique<VUZE_EFFStandardCryptoHandler>(name);
}

VUZE_CryptoHandler* BuiltInSecurityHandler::GetCryptoHandler(CQX_ByteStringView name) {
  if (name.empty())
    name = EncryptDict().GetStringView("EFF");
  const auto found = filters_.find(name);
  if (found == filters_.end())
    return nullptr;
  std::unique_ptr<VUZE_CryptoHandler>& handler = found->second.handler;
  if (!handler) {
    handler = CreateFilterHandler(name);
    if (handler && !handler->Init(EncryptDict(), *this))
      handler.reset();
  }
  return handler.get();
}
