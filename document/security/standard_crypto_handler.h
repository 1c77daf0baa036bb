#pragma once

#include <utility>
#include <vector>

#include "document/security/crypto_handler.h"
#include "document/security/security_handler.h"

// RC4 and AES-CBC with a key for each object (ISO 32000-1, 7.6.2), and AES-256 with the file key itself (ISO 32000-2,
// 7.6.3.3). It holds nothing but the key, so threads may share it.
class VUZE_StandardCryptoHandler : public VUZE_CryptoHandler {
 public:
  bool Init(const VUZE_Dictionary& encrypt_dict, const VUZE_SecurityHandler& security) override;
  size_t DecryptGetSize(size_t size) const override;
  size_t EncryptGetSize(size_t size) const override;

  std::unique_ptr<CryptContext> DecryptStart(ObjectId id) override { return CryptStart(id, /*encrypt=*/false); }
  std::unique_ptr<CryptContext> EncryptStart(ObjectId id) override { return CryptStart(id, /*encrypt=*/true); }
  bool DecryptStream(CryptContext& context, std::span<const uint8_t> data, CQX_ByteBuffer& out) override {
    return CryptStream(context, data, out);
  }
  bool EncryptStream(CryptContext& context, std::span<const uint8_t> data, CQX_ByteBuffer& out) override {
    return CryptStream(context, data, out);
  }
  bool DecryptFinish(CryptContext& context, CQX_ByteBuffer& out) override { return CryptFinish(context, out); }
  bool EncryptFinish(CryptContext& context, CQX_ByteBuffer& out) override { return CryptFinish(context, out); }

 protected:
  [[nodiscard]] bool SetKey(const std::optional<CryptInfo>& info);
  virtual std::vector<uint8_t> ObjectKey(ObjectId id) const;

  Cipher cipher_ = Cipher::None;
  std::vector<uint8_t> key_;

 private:
  std::unique_ptr<CryptContext> CryptStart(ObjectId id, bool encrypt) const;
  static bool CryptStream(CryptContext& context, std::span<const uint8_t> data, CQX_ByteBuffer& out);
  static bool CryptFinish(CryptContext& context, CQX_ByteBuffer& out);
};

// The handler of a named crypt filter, whose key serves every object unchanged.
class VUZE_EFFStandardCryptoHandler final : public VUZE_StandardCryptoHandler {
 public:
  explicit VUZE_EFFStandardCryptoHandler(CQX_ByteString filter_name) : filter_name_(std::move(filter_name)) {}

  bool Init(const VUZE_Dictionary& encrypt_dict, const VUZE_SecurityHandler& security) override;

 private:
  std::vector<uint8_t> ObjectKey(ObjectId id) const override;

  const CQX_ByteString filter_name_;
};
