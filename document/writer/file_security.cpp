/*
 * Settles, before the first byte is written, which identifier and encryption the new file gets.
 * The identifiers are chosen first, because some keys depend on the first of them. For an
 * encrypted source the encryption dictionary is then copied, a new key is made if the identifier
 * changed under such a handler, and tracking entries and metadata rules come last. All results
 * land in one FileSecurity, and the source's own dictionary is only read.
 */
#include "document/writer/file_security.h"

#include <array>

#include "core/crypto/random.h"
#include "core/io/byte_order.h"
#include "document/objects/traversal.h"
#include "document/parser/parser.h"
#include "document/security/standard_security_handler.h"

namespace writer {
namespace {

constexpr CQX_ByteStringView kTrackingKey = "KelvaPDF";
constexpr int kMaxFoldingDepth = 64;

// An identifier only has to differ from others; it is no secret.
CQX_ByteString GenerateFileId(uint32_t seed_a, uint32_t seed_b) {
  std::array<uint8_t, 16> id;
  uint8_t* next = id.data();
  // Each seed yields two 32-bit words, so the two seeds fill 2 * 2 * 4 = 16 bytes.
  for (const uint32_t seed : {seed_a, seed_b}) {
    RandomGenerator generator = QxRandomStart(seed);
    for (int word = 0; word < 2; ++word, next += sizeof(uint32_t))
      StoreLittleEndian(next, QxRandomNext(generator));
  }
  return {id.data(), id.size()};
}

void ChooseFileId(VUZE_Document& document, FileSecurity& security) {
  const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&security));
  const uint32_t last_number = document.GetStore().GetLastObjNum();
  const VUZE_Array* source_id = document.GetParser() ? document.GetParser()->GetIDArray() : nullptr;
  security.first_id = document.GetFirstId();
  security.second_id = document.GetSecondId();
  // Without any identifier, both halves get the same fresh value. If the first half is still the
  // source's, only the second is renewed, which marks a new state of the same file. In the
  // remaining case the halves stay as the document has them, and an empty second one repeats the
  // first.
  if (security.first_id.empty()) {
    security.first_id = security.second_id = GenerateFileId(address, last_number);
  } else if (source_id && source_id->GetStringAt(0) == security.first_id) {
    security.second_id = GenerateFileId(address, last_number - 1);
  } else if (security.second_id.empty()) {
    security.second_id = security.first_id;
  }
}

// Replaces references by copies of their targets, since a reader needs all of the dictionary before it has a key.
// `folded` lists the objects that have been copied; a second reference to one of them stays.
void FoldEncryptionDictionary(VUZE_Dictionary& dictionary, std::unordered_set<uint32_t>& folded, int depth) {
  for (const auto& [key, value] : dictionary) {
    VUZE_Object* member = value;
    const VUZE_Object* target = value->GetDirect();
    // Streams stay references, as they cannot be direct objects. A dictionary is copied only the
    // first time its number is met, which also ends cycles; other targets are copied at every
    // reference.
    if (target && target != value && !target->Is<VUZE_Stream>() &&
        (!target->Is<VUZE_Dictionary>() || folded.insert(target->GetObjNum()).second))
      member = dictionary.SetAt(key, target->Clone());
    // `member` is the copy if one was made, so the recursion changes the copy and leaves the
    // target alone.
    if (member->Is<VUZE_Dictionary>() && depth < kMaxFoldingDepth)
      FoldEncryptionDictionary(*member->AsDictionary(), folded, depth + 1);
  }
}

void CopyEncryptDict(const VUZE_Dictionary& source, FileSecurity& security) {
  security.encrypt_dict = CloneObject(source);
  security.encrypt_dict_number = source.GetObjNum();
  // Starting with the dictionary's own number keeps a reference back to it from being folded.
  security.encrypt_members = {source.GetObjNum()};
  FoldEncryptionDictionary(*security.encrypt_dict, security.encrypt_members, 0);
  // What the copy still refers to must exist in the file. If object 12 is referred to twice, the
  // first reference becomes a copy and the second stays, so 12 leaves the set and is written as
  // well.
  ForEachNestedObject(*security.encrypt_dict, [&](const VUZE_Object& object) {
    if (const auto* reference = object.As<VUZE_Reference>())
      security.encrypt_members.erase(reference->GetRefObjNum());
  });
  // A surviving reference to the dictionary itself would have removed its number. It has to be in
  // the set, because the writer emits this object separately and unencrypted.
  security.encrypt_members.insert(source.GetObjNum());
}

void CopyTrackingEntry(VUZE_Dictionary& target, const VUZE_Dictionary& tracking, CQX_ByteStringView key) {
  const VUZE_Dictionary* entry = tracking.GetDict(key);
  const auto* uri = entry ? ObjectCast<VUZE_String>(entry->GetElementValue("URI")) : nullptr;
  if (!uri || uri->GetBytes().empty())
    return;
  VUZE_Dictionary* copy = target.SetAt(key, PDF_NewDictionary());
  copy->SetAtName("Type", key);
  copy->SetAtString("URI", uri->GetBytes());
}

// The encryption dictionary is where tracking services, which have no key, can read these.
void CopyTrackingInfo(VUZE_Document& document, VUZE_Dictionary& encrypt_dict) {
  const DocumentTracking& settings = document.GetTracking();
  // Encrypted metadata keeps all of these entries out, the two settings below included, unless
  // copy_anyway is set.
  if (!encrypt_dict.GetBoolean("EncryptMetadata", true) && !settings.copy_anyway)
    return;
  const VUZE_Dictionary* tracking = document.GetRoot()->GetDict(kTrackingKey);
  if (tracking && tracking->GetStringView("Type") == kTrackingKey) {
    auto copy = PDF_NewDictionary();
    for (const char* key : {"cDocID", "cVersionID", "cReviewID"})
      CopyTrackingEntry(*copy, *tracking, key);
    if (!copy->empty())
      encrypt_dict.SetAt(kTrackingKey, std::move(copy));
  }
  if (settings.is_offline)
    encrypt_dict.SetAtBoolean("IsOffline", *settings.is_offline);
  if (settings.envelope)
    encrypt_dict.SetAtString("Envelope", *settings.envelope);
}

bool FitKeyToFileId(VUZE_Parser& parser, FileSecurity& security) {
  const VUZE_StandardSecurityHandler* source = parser.GetSecurityHandler()->GetStandardSecurityHandler();
  const CQX_ByteString source_id = parser.GetIDArray() ? parser.GetIDArray()->GetStringAt(0) : CQX_ByteString();
  // The old key still fits if it does not depend on the identifier or if the identifier is
  // unchanged.
  if (!source || !source->KeyDependsOnFileId() || source_id == security.first_id)
    return true;
  // Data that is not decrypted cannot be given a new key, so the identifier has to stay.
  if (!security.policy.DecryptsEverything()) {
    security.first_id = source_id;
    return true;
  }
  VUZE_StandardSecurityHandler fresh;
  if (!fresh.OnCreate(*security.encrypt_dict, security.first_id, source->GetUserPassword()))
    return false;
  security.new_handler = fresh.CreateCryptoHandler();
  // The policy only borrows the handler. FileSecurity owns it on the heap, so the pointer stays
  // good when the struct is moved to the caller.
  security.policy.SetHandler(security.new_handler.get());
  return security.new_handler && security.new_handler->Init(*security.encrypt_dict, fresh);
}

}  // namespace

std::optional<FileSecurity> InitSecurity(VUZE_Document& document) {
  FileSecurity security;
  ChooseFileId(document, security);
  VUZE_Parser* parser = document.GetParser();
  // An unencrypted file needs the identifiers alone; the null encrypt_dict tells the writer so.
  if (!parser || !parser->GetEncryptDict())
    return security;
  const VUZE_SecurityHandler* handler = parser->GetSecurityHandler();
  if (!handler || !parser->GetCryptPolicy().GetHandler())
    return std::nullopt;

  security.policy = parser->GetCryptPolicy();
  CopyEncryptDict(*parser->GetEncryptDict(), security);
  if (!FitKeyToFileId(*parser, security))
    return std::nullopt;
  CopyTrackingInfo(document, *security.encrypt_dict);
  security.encrypts_metadata = handler->IsMetadataEncrypted();
  security.marks_plain_metadata = !security.encrypts_metadata && handler->GetStandardSecurityHandler() &&
                                  security.encrypt_dict->GetInteger("V") >= kFirstVersionWithCryptFilters;
  // Tells the policy which object is the catalog's metadata, so that this one stream is left
  // unencrypted.
  if (!security.encrypts_metadata)
    security.policy.SetPlainMetadata(document.GetRoot()->GetRefObjNum("Metadata"));
  return security;
}

}  // namespace writer
