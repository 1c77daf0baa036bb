#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "document/security/crypt_filter.h"

class VUZE_CryptoHandler;
class VUZE_Parser;
class VUZE_StandardSecurityHandler;

struct CryptInfo {
  Cipher cipher = Cipher::None;
  // Belongs to the security handler.
  std::span<const uint8_t> key;
};

// Turns an encryption dictionary and the opener's credentials into keys and permissions. The parser and the
// dictionary must outlive it.
class VUZE_SecurityHandler : public CQX_Object {
 public:
  virtual ~VUZE_SecurityHandler() = default;

  // False when the dictionary is unusable or the credentials do not open the file.
  [[nodiscard]] virtual bool OnInit(VUZE_Parser& parser, const VUZE_Dictionary& encrypt_dict) = 0;
  // Authorises a named crypt filter. The empty name means that of embedded files, if it is due on opening.
  [[nodiscard]] virtual bool InitCryptFilters(CQX_ByteStringView /*name*/) { return true; }

  virtual uint32_t GetPermissions(bool check_revision) const = 0;
  virtual bool IsOwner() const = 0;
  virtual bool IsMetadataEncrypted() const { return true; }
  virtual std::optional<CryptInfo> GetDefaultCryptInfo() const = 0;
  virtual std::optional<CryptInfo> GetCryptInfo(CQX_ByteStringView /*name*/) const { return GetDefaultCryptInfo(); }

  // The document's handler, not yet initialised; null when there is none for the file's cipher.
  virtual std::unique_ptr<VUZE_CryptoHandler> CreateCryptoHandler() = 0;
  // The ready handler of an authorised crypt filter, which stays this object's. The empty name means that of
  // embedded files.
  virtual VUZE_CryptoHandler* GetCryptoHandler(CQX_ByteStringView /*name*/) { return nullptr; }

  virtual const VUZE_StandardSecurityHandler* GetStandardSecurityHandler() const { return nullptr; }
};
