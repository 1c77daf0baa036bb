#pragma once

#include "document/security/built_in_security_handler.h"

// Opens files that are encrypted for the holders of certificates: "Filter" "Adobe.PubSec" (ISO 32000-1, 7.6.4).
class VUZE_PubKeySecurityHandler final : public BuiltInSecurityHandler {
 public:
  bool OnInit(VUZE_Parser& parser, const VUZE_Dictionary& encrypt_dict) override;
  bool IsOwner() const override { return false; }
  bool IsMetadataEncrypted() const override { return metadata_encrypted_; }

 private:
  std::optional<FileKey> Authorize(CQX_ByteStringView name, size_t key_length) override;

  const VUZE_Parser* parser_ = nullptr;
  bool metadata_encrypted_ = false;
};
