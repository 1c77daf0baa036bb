#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "document/security/crypto_handler.h"
#include "document/security/security_handler.h"

// What the password and the certificate handler share: the crypt filters (ISO 32000-1, 7.6.5), each with its key.
class BuiltInSecurityHandler : public VUZE_SecurityHandler {
 public:
  using FileKey = std::array<uint8_t, kMaxKeyLength>;

  bool InitCryptFilters(CQX_ByteStringView name) override;
  uint32_t GetPermissions(bool /*check_revision*/) const override { return permissions_; }
  std::optional<CryptInfo> GetDefaultCryptInfo() const override { return default_filter_.GetCryptInfo(); }
  std::optional<CryptInfo> GetCryptInfo(CQX_ByteStringView name) const override;
  std::unique_ptr<VUZE_CryptoHandler> CreateCryptoHandler() override;
  VUZE_CryptoHandler* GetCryptoHandler(CQX_ByteStringView name) override;

 protected:
  // Reads the crypt filters and authorises the default one. False when either fails.
  [[nodiscard]] bool LoadCryptFilters(const VUZE_Dictionary& encrypt_dict, CQX_ByteStringView default_name);
  // The key of a crypt filter; nothing when the credentials do not give it.
  virtual std::optional<FileKey> Authorize(CQX_ByteStringView name, size_t key_length) = 0;
  virtual std::unique_ptr<VUZE_CryptoHandler> CreateFilterHandler(CQX_ByteStringView name);

  const VUZE_Dictionary& EncryptDict() const { return *encrypt_dict_; }
  bool HasCryptFilters() const { return EncryptDict().GetInteger("V") >= kFirstVersionWithCryptFilters; }
  void SetPermissions(uint32_t permissions) { permissions_ = permissions; }

 private:
  struct Filter {
    // Nothing until the filter is authorised.
    std::optional<CryptInfo> GetCryptInfo() const;

    CryptFilterInfo info;
    std::optional<FileKey> key;
    std::unique_ptr<VUZE_CryptoHandler> handler;
  };

  bool EnsureKey(CQX_ByteStringView name, Filter& filter);

  const VUZE_Dictionary* encrypt_dict_ = nullptr;
  uint32_t permissions_ = UINT32_MAX;
  Filter default_filter_;
  std::map<CQX_ByteString, Filter> filters_;
};
