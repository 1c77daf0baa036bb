#pragma once

#include "document/security/built_in_security_handler.h"

// Opens files that are protected by passwords: "Filter" "Standard", revisions 2 to 6.
class VUZE_StandardSecurityHandler final : public BuiltInSecurityHandler {
 public:
  bool OnInit(VUZE_Parser& parser, const VUZE_Dictionary& encrypt_dict) override;
  bool IsOwner() const override { return is_owner_; }
  bool IsMetadataEncrypted() const override { return EncryptDict().GetBoolean("EncryptMetadata", true); }
  std::unique_ptr<VUZE_CryptoHandler> CreateCryptoHandler() override;
  const VUZE_StandardSecurityHandler* GetStandardSecurityHandler() const override { return this; }

  // Up to revision 4 a file with another first identifier needs another key.
  bool KeyDependsOnFileId() const;
  // For such a file: the user password, also when it was opened with the owner's.
  const CQX_ByteString& GetUserPassword() const { return user_password_; }
  // Sets up a fresh handler for such a file under a new identifier, and rewrites the dictionary's "U" to match.
  [[nodiscard]] bool OnCreate(VUZE_Dictionary& encrypt_dict, const CQX_ByteString& file_id,
                              const CQX_ByteString& user_password);

 private:
  std::optional<FileKey> Authorize(CQX_ByteStringView name, size_t key_length) override;
  std::unique_ptr<VUZE_CryptoHandler> CreateFilterHandler(CQX_ByteStringView name) override;

  bool LoadDict(const VUZE_Dictionary& encrypt_dict);
  std::optional<FileKey> CheckOwnerOrUser(const CQX_ByteString& password, size_t key_length);
  std::optional<FileKey> CheckOwnerPassword(const CQX_ByteString& password, size_t key_length);
  std::optional<FileKey> CheckUserPassword(const CQX_ByteString& password, size_t key_length);
  std::optional<FileKey> CheckPassword(size_t key_length);
  bool UsesAuthenticatedCipher() const;

  CQX_ByteString file_id_;
  CQX_ByteString password_;
  CQX_ByteString user_password_;
  bool is_owner_ = false;
};
