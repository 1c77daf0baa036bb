/*
 * Checks the password of a protected file and finds the key that goes with it. OnInit serves a
 * file being read, OnCreate a new one; both store the file identifier and the password first,
 * because the checks read them, and then go through LoadDict. Authorize tries the password as the
 * owner's and as the user's, and leaves the outcome in is_owner_ and user_password_. For the later
 * revisions the identifier plays no part, and from "V" 6 on the crypto handlers are ones that the
 * application registered.
 */
#include "document/security/standard_security_handler.h"

#include "core/crypto/sasl_prep.h"
#include "document/module_manager.h"
#include "document/parser/parser.h"
#include "document/security/password_algorithms.h"

namespace {

// The value of "V" from which on the cipher is AES-GCM, for which an application must register handlers.
constexpr int kFirstAuthenticatedVersion = 6;

// The byte password wins where there is one. If the wide one cannot be prepared, the result is the
// empty password, which may still open the file.
CQX_ByteString ChoosePassword(const ParserCredentials& credentials) {
  CQX_ByteString prepared;
  return credentials.password.empty() && QxSaslPrepPassword(credentials.wide_password, &prepared)
             ? prepared
             : credentials.password;
}

// Strings and streams may differ only in that one of them is not encrypted.
std::optional<CQX_ByteStringView> ChooseDefaultFilter(const VUZE_Dictionary& encrypt_dict) {
  const auto read = [&](const char* key) {
    const CQX_ByteStringView name = encrypt_dict.GetStringView(key);
    return name.empty() ? kIdentityCryptFilter : name;
  };
  // A missing name counts as Identity. "A" for streams and nothing for strings gives "A", both
  // missing give Identity, and "A" with "B" gives no answer, at which LoadDict fails.
  const CQX_ByteStringView streams = read("StmF");
  const CQX_ByteStringView strings = read("StrF");
  if (streams == kIdentityCryptFilter)
    return strings;
  if (strings == kIdentityCryptFilter || strings == streams)
    return streams;
  return std::nullopt;
}

std::unique_ptr<VUZE_CryptoHandler> CreateRegisteredHandler(const char* name) {
  const VUZE_ModuleManager* manager = VUZE_ModuleManager::Get();
  return manager ? manager->CreateCryptoHandler(name) : nullptr;
}

}  // namespace

bool VUZE_StandardSecurityHandler::OnInit(VUZE_Parser& parser, const VUZE_Dictionary& encrypt_dict) {
  if (const VUZE_Array* id = parser.GetIDArray())
    file_id_ = id->GetStringAt(0);
  password_ = ChoosePassword(parser.GetCredentials());
  if (!LoadDict(encrypt_dict))
    return false;
  if (!KeyDependsOnFileId())
    parser.RaiseFileVersion(kPdfVersion17);
  return true;
}

bool VUZE_StandardSecurityHandler::OnCreate(VUZE_Dictionary& encrypt_dict, const CQX_ByteString& file_id,
                                            const CQX_ByteString& user_password) {
  // Just the revisions whose key depends on the file identifier can be set up here, and a filter
  // without a cipher has no use for a key.
  const std::optional<CryptFilterInfo> info =
      PDF_GetCryptFilterInfo(encrypt_dict, ChooseDefaultFilter(encrypt_dict).value_or(CQX_ByteStringView()));
  if (!info || info->cipher == Cipher::None || encrypt_dict.GetInteger("R") >= password::kFirstAes256Revision)
    return false;
  const password::LegacyParams params = {encrypt_dict, file_id, info->key_length};
  const FileKey key = password::ComputeFileKey(params, user_password, /*honour_metadata=*/true);
  // "U" is computed from the new key and must be in place before LoadDict goes through the
  // dictionary as it would for a file being read.
  encrypt_dict.SetAtString("U", password::ComputeUserEntry(params, key));
  file_id_ = file_id;
  password_ = user_password;
  return LoadDict(encrypt_dict);
}

bool VUZE_StandardSecurityHandler::LoadDict(const VUZE_Dictionary& encrypt_dict) {
  // Without "P" the value is -1, in which all permission bits are set.
  SetPermissions(encrypt_dict.GetIntegerOr("P", -1));
  const std::optional<CQX_ByteStringView> name = ChooseDefaultFilter(encrypt_dict);
  return name && LoadCryptFilters(encrypt_dict, *name);
}

bool VUZE_StandardSecurityHandler::KeyDependsOnFileId() const {
  return EncryptDict().GetInteger("R") < password::kFirstAes256Revision;
}

std::optional<BuiltInSecurityHandler::FileKey> VUZE_StandardSecurityHandler::Authorize(CQX_ByteStringView /*name*/,
                                                                                       size_t key_length) {
  return CheckPassword(key_length);
}

std::optional<BuiltInSecurityHandler::FileKey> VUZE_StandardSecurityHandler::CheckPassword(size_t key_length) {
  if (const std::optional<FileKey> key = CheckOwnerOrUser(password_, key_length))
    return key;
  // Some writers turn the spaces of a password into no-break spaces.
  CQX_ByteString retry = password_;
  // A password without spaces has 0 replacements, so the same check is not run twice.
  return retry.Replace(" ", "\xA0") > 0 ? CheckOwnerOrUser(retry, key_length) : std::nullopt;
}

std::optional<BuiltInSecurityHandler::FileKey> VUZE_StandardSecurityHandler::CheckOwnerOrUser(
    const CQX_ByteString& password, size_t key_length) {
  // Starting with the user's check would hide that a password is also the owner's.
  std::optional<FileKey> key = CheckOwnerPassword(password, key_length);
  const bool is_owner = key.has_value();
  // An empty owner password must not open a file that has a user password.
  if (!is_owner || password.empty())
    key = CheckUserPassword(password, key_length);
  // If an empty password passes both checks, is_owner stays true; if it passes the owner's alone,
  // the user's check has replaced the key with nothing and the file stays closed. A failure leaves
  // is_owner_ untouched.
  if (key)
    is_owner_ = is_owner;
  return key;
}

std::optional<BuiltInSecurityHandler::FileKey> VUZE_StandardSecurityHandler::CheckOwnerPassword(
    const CQX_ByteString& password, size_t key_length) {
  if (!KeyDependsOnFileId())
    return password::CheckAES256Password(EncryptDict(), password, /*owner=*/true);
  // In these revisions the owner password serves to recover the user password, which is then
  // checked as if it had been typed. That is how user_password_ gets filled for an owner.
  return CheckUserPassword(password::GetUserPasswordFromOwner({EncryptDict(), file_id_, key_length}, password),
                           key_length);
}

std::optional<BuiltInSecurityHandler::FileKey> VUZE_StandardSecurityHandler::CheckUserPassword(
    const CQX_ByteString& password, size_t key_length) {
  if (!KeyDependsOnFileId())
    return password::CheckAES256Password(EncryptDict(), password, /*owner=*/false);
  const std::optional<FileKey> key = password::CheckUserPassword({EncryptDict(), file_id_, key_length}, password);
  if (key)
    user_password_ = password;
  return key;
}

bool VUZE_StandardSecurityHandler::UsesAuthenticatedCipher() const {
  return EncryptDict().GetInteger("V") >= kFirstAuthenticatedVersion;
}

std::unique_ptr<VUZE_CryptoHandler> VUZE_StandardSecurityHandler::CreateCryptoHandler() {
  return UsesAuthenticatedCipher() ? CreateRegisteredHandler("AESGCM") : BuiltInSecurityHandler::CreateCryptoHandler();
}

std::unique_ptr<VUZE_CryptoHandler> VUZE_StandardSecurityHandler::CreateFilterHandler(CQX_ByteStringView name) {
  // The registered handler is not told which filter it is for.
  return UsesAuthenticatedCipher() ? CreateRegisteredHandler("EFF-AESGCM")
                                   : BuiltInSecurityHandler::CreateFilterHandler(name);
}
