#pragma once

#include <memory>
#include <optional>
#include <unordered_set>

#include "document/document.h"
#include "document/security/crypt_policy.h"
#include "document/security/crypto_handler.h"

namespace writer {

// The identifier and the encryption of the file about to be written. The document itself is left as it is.
struct FileSecurity {
  CQX_ByteString first_id;
  CQX_ByteString second_id;
  CryptPolicy policy;
  // A self-contained copy of the source's encryption dictionary; null for a file that is not encrypted.
  std::unique_ptr<VUZE_Dictionary> encrypt_dict;
  // 0 when the source has the dictionary in its trailer.
  uint32_t encrypt_dict_number = 0;
  // The objects that were folded into it, and are not written by themselves.
  std::unordered_set<uint32_t> encrypt_members;
  // Set when the key has changed, so that nothing can be copied as it is stored.
  std::unique_ptr<VUZE_CryptoHandler> new_handler;
  // For the catalog's metadata.
  bool encrypts_metadata = false;
  bool marks_plain_metadata = false;
};

// Nothing when the file needs a new key that cannot be made.
std::optional<FileSecurity> InitSecurity(VUZE_Document& document);

}  // namespace writer
