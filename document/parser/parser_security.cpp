/*
 * Sets up and takes down the decryption of a document. InitSecurity finds the encryption
 * dictionary through the trailer, lets the handler named by its Filter entry start, and then gives
 * the syntax parser a policy built on the crypto handler. Without a security handler the document
 * counts as unencrypted, and permissions and ownership are granted in full. ReleaseSecurityHandler
 * returns to that state, so that a rebuild can run InitSecurity again.
 */
#include <utility>

#include "document/module_manager.h"
#include "document/parser/parser.h"
#include "document/security/crypto_handler.h"
#include "document/security/pub_key_security_handler.h"
#include "document/security/standard_security_handler.h"

namespace {

// ISO 32000-1, table 22.
constexpr uint32_t kAllPermissions = 0xFFFFFFFF;
// Counted from 1, as the standard does, these are bits 1 and 2, then bits 7, 8 and 13 to 32, then
// bits 9 to 12.
constexpr uint32_t kReservedClearBits = 0x00000003;
constexpr uint32_t kReservedSetBits = 0xFFFFF0C0;
constexpr uint32_t kBitsAfterRevision2 = 0x00000F00;

// The dictionary that lists the recipients of the document's own crypt filter.
const VUZE_Dictionary* FindRecipientSource(const VUZE_Dictionary& encrypt_dict) {
  if (encrypt_dict.GetInteger("V") < kFirstVersionWithCryptFilters)
    return &encrypt_dict;
  const VUZE_Dictionary* filters = encrypt_dict.GetDict("CF");
  const CQX_ByteStringView streams = encrypt_dict.GetStringView("StmF");
  const CQX_ByteStringView files = encrypt_dict.GetStringView("EFF");
  // One list of recipients has to serve the whole document, so strings and streams must share a
  // filter. Attached files may differ only where the rest is left as it is: with StmF and StrF
  // both Identity, the filter named by EFF is the one that counts.
  if (!filters || encrypt_dict.GetStringView("StrF") != streams)
    return nullptr;
  if (files.empty() || files == streams)
    return filters->GetDict(streams);
  return streams == kIdentityCryptFilter ? filters->GetDict(files) : nullptr;
}

}  // namespace

ParseResult VUZE_Parser::InitSecurity() {
  // The identifier and the encryption dictionary are not encrypted: both are read before there is a key, and kept.
  GetIDArray();
  encrypt_dict_ = trailer_->GetDict("Encrypt");
  // An encryption dictionary that has been lost must not make the file pass for a plain one.
  if (!encrypt_dict_)
    return trailer_->GetRefObjNum("Encrypt") != 0 && !rebuilt_ ? ParseResult::FormatError : ParseResult::Success;
  const ParseResult result = StartSecurityHandler();
  // Done before the result is checked, so that on failure too these objects are released by
  // ReleaseSecurityHandler and not by DropObjectsReadAtStartUp, which also runs while the handler
  // is in use.
  read_for_security_ = std::exchange(read_at_start_up_, {});
  if (result != ParseResult::Success)
    return result;

  crypto_handler_ = security_handler_->CreateCryptoHandler();
  if (!crypto_handler_ || !crypto_handler_->Init(*encrypt_dict_, *security_handler_))
    return ParseResult::NoSecurityHandler;
  syntax_.SetCryptPolicy(CryptPolicy(crypto_handler_.get(), *encrypt_dict_));
  // Any object stream opened so far was read without the key.
  object_streams_.clear();
  return ParseResult::Success;
}

ParseResult VUZE_Parser::StartSecurityHandler() {
  const CQX_ByteString filter = encrypt_dict_->GetString("Filter");
  std::unique_ptr<VUZE_SecurityHandler> handler;
  ParseResult failure = ParseResult::NoSecurityHandler;
  if (filter == kStandardSecurityFilter) {
    handler = std::make_unique<VUZE_StandardSecurityHandler>();
    failure = ParseResult::PasswordError;
  } else if (filter == kPublicKeySecurityFilter) {
    handler = std::make_unique<VUZE_PubKeySecurityHandler>();
    failure = ParseResult::CertificateError;
    // Has to come before OnInit, which is given this parser and can ask it for the recipients.
    CollectRecipients();
  } else if (const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get()) {
    handler = manager->CreateSecurityHandler(filter);
  }
  // The handler becomes a member only once both steps have succeeded. A known filter that fails
  // reports a wrong password or certificate, any other a lack of a handler.
  if (!handler || !handler->OnInit(*this, *encrypt_dict_) || !handler->InitCryptFilters({}))
    return failure;
  security_handler_ = std::move(handler);
  return ParseResult::Success;
}

void VUZE_Parser::CollectRecipients() {
  const VUZE_Dictionary* source = FindRecipientSource(*encrypt_dict_);
  const VUZE_Object* recipients = source ? source->GetElementValue("Recipients") : nullptr;
  if (const auto* array = ObjectCast<VUZE_Array>(recipients)) {
    for (const VUZE_Object* recipient : *array)
      recipients_.push_back(recipient->GetString());
  } else if (ObjectCast<VUZE_String>(recipients)) {
    recipients_.push_back(recipients->GetString());
  }
}

void VUZE_Parser::ReleaseSecurityHandler() {
  // The policy holds a plain pointer to the crypto handler, which was itself initialized from the
  // security handler, so they go in this order.
  syntax_.SetCryptPolicy({});
  crypto_handler_.reset();
  security_handler_.reset();
  encrypt_dict_ = nullptr;
  recipients_.clear();
  for (const uint32_t number : std::exchange(read_for_security_, {})) {
    if (document_)
      Store().ReleaseIndirectObject(number);
  }
}

uint32_t VUZE_Parser::GetPermissions(bool check_revision) const {
  if (!security_handler_)
    return kAllPermissions;
  uint32_t permissions = security_handler_->GetPermissions(check_revision);
  if (encrypt_dict_->GetStringView("Filter") != kStandardSecurityFilter)
    return permissions;
  // A stored value of 0x00000F04 becomes 0xFFFFFFC4 here. For revision 2, which does not define
  // bits 9 to 12, the checked result is 0xFFFFF0C4.
  permissions = (permissions & ~kReservedClearBits) | kReservedSetBits;
  return check_revision && encrypt_dict_->GetInteger("R") == 2 ? permissions & ~kBitsAfterRevision2 : permissions;
}

bool VUZE_Parser::IsOwner() const {
  return !security_handler_ || security_handler_->IsOwner();
}
