#include "document/security/pub_key_security_handler.h"

#include <algorithm>

#include "core/containers/text_buffer.h"
#include "core/crypto/enveloped_data.h"
#include "core/crypto/sha.h"
#include "core/io/byte_order.h"
#include "document/parser/parser.h"

namespace {

constexpr size_t kSeedLength = 20;

// The seed and the permissions.
using RecipientData = std::array<uint8_t, kSeedLength + sizeof(uint32_t)>;

std::optional<RecipientData> OpenAnyEnvelope(const VUZE_Parser& parser) {
  RecipientData data;
  if (const CQX_ByteString& given = parser.GetCredentials().key_material; given.size() >= data.size()) {
    std::copy_n(given.begin(), data.size(), data.begin());
    return data;
  }
  for (const CQX_ByteString& envelope : parser.GetRecipients()) {
    uint32_t length = data.size();
    if (QxDecodeEnvelopedData(envelope.Bytes().data(), envelope.GetLength(), data.data(), &length) &&
        length == data.size())
      return data;
  }
  return std::nullopt;
}

}  // namespace

bool VUZE_PubKeySecurityHandler::OnInit(VUZE_Parser& parser, const VUZE_Dictionary& encrypt_dict) {
  parser_ = &parser;
  parser.RaiseFileVersion(kPdfVersion15);
  const CQX_ByteStringView name = encrypt_dict.GetStringView("StrF");
  return name == encrypt_dict.GetStringView("StmF") && LoadCryptFilters(encrypt_dict, name);
}

std::optional<BuiltInSecurityHandler::FileKey> VUZE_PubKeySecurityHandler::Authorize(CQX_ByteStringView name,
                                                                                     size_t key_length) {
  // A key between the sizes of the two digests has no definition.
  if (key_length > Sha1Digest().size() && key_length < kMaxKeyLength)
    return std::nullopt;
  const std::optional<RecipientData> data = parser_->GetRecipients().empty() ? std::nullopt : OpenAnyEnvelope(*parser_);
  if (!data)
    return std::nullopt;
  const VUZE_Dictionary& source = HasCryptFilters() ? *EncryptDict().GetDict("CF")->GetDict(name) : EncryptDict();
  metadata_encrypted_ = source.GetBoolean("EncryptMetadata", true);
  SetPermissions(LoadBigEndian<uint32_t>(&(*data)[kSeedLength]));

  CQX_ByteTextBuffer input;
  input.Append(std::span(*data).first(kSeedLength));
  for (const CQX_ByteString& envelope : parser_->GetRecipients())
    input << envelope;
  if (!metadata_encrypted_)
    input << "\xFF\xFF\xFF\xFF";
  if (!input.Ok())
    return std::nullopt;
  if (key_length == kMaxKeyLength)
    return QxSha256Digest(input.Span());
  FileKey key = {};
  std::ranges::copy(QxSha1Digest(input.Span()), key.begin());
  return key;
}
