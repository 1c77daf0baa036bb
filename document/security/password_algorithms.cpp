#include "document/security/password_algorithms.h"

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <vector>

#include "core/crypto/aes.h"
#include "core/crypto/md5.h"
#include "core/crypto/rc4.h"
#include "core/io/byte_order.h"

namespace {

using Bytes = std::span<const uint8_t>;
using PaddedPassword = std::array<uint8_t, 32>;

constexpr PaddedPassword kPadding = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                     0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                     0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
constexpr std::array<uint8_t, 4> kPlainMetadataSuffix = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr int kMd5Rounds = 50;
constexpr int kRc4Passes = 20;
constexpr size_t kUserCheckLength = 16;

// The layout of "O" and "U" from revision 5 on.
constexpr size_t kHashLength = 32;
constexpr size_t kSaltLength = 8;
constexpr size_t kAes256EntryLength = kHashLength + 2 * kSaltLength;
constexpr size_t kMaxAes256PasswordLength = 127;
constexpr size_t kPermsMarkOffset = 9;
constexpr int kRevision6Rounds = 64;
constexpr int kRevision6Copies = 64;

std::vector<uint8_t> Concatenate(std::initializer_list<Bytes> pieces) {
  std::vector<uint8_t> bytes;
  for (const Bytes piece : pieces)
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

// The start of `bytes`, filled up with zeros.
template <class Array>
Array FitInto(Bytes bytes) {
  Array array = {};
  std::copy_n(bytes.begin(), std::min(bytes.size(), array.size()), array.begin());
  return array;
}

PaddedPassword Pad(CQX_ByteStringView password) {
  return FitInto<PaddedPassword>(Concatenate({password.Bytes(), kPadding}));
}

bool IsAfterRevision2(const password::LegacyParams& params) {
  return params.encrypt_dict.GetInteger("R") >= 3;
}

uint32_t PermissionsOf(const VUZE_Dictionary& encrypt_dict) {
  return encrypt_dict.GetIntegerOr("P", -1);
}

password::Key DigestToKey(const password::LegacyParams& params, Md5Digest digest) {
  const size_t length = std::min(params.key_length, digest.size());
  for (int round = 0; IsAfterRevision2(params) && round < kMd5Rounds; ++round)
    digest = QxMd5Digest(Bytes(digest).first(length));
  return FitInto<password::Key>(Bytes(digest).first(length));
}

// The passes are exclusive-ors with key streams, so their order does not matter and they undo themselves.
void ApplyRc4Passes(const password::LegacyParams& params, const password::Key& key, std::span<uint8_t> data) {
  for (int pass = 0; pass < (IsAfterRevision2(params) ? kRc4Passes : 1); ++pass) {
    password::Key pass_key = key;
    for (uint8_t& byte : pass_key)
      byte ^= pass;
    QxRc4Crypt(data, Bytes(pass_key).first(params.key_length));
  }
}

CQX_AesContext StartAes(Bytes key, Bytes iv = {}) {
  CQX_AesContext context;
  // The callers' keys have 16 or 32 bytes, for which this cannot fail.
  static_cast<void>(QxAesSetKey(context, kAesBlockSize, key));
  QxAesSetIV(context, iv);
  return context;
}

template <class Array>
Array DecryptStart(Bytes data, Bytes key) {
  auto block = FitInto<Array>(data);
  CQX_AesContext context = StartAes(key);
  QxAesDecrypt(context, block, block);
  return block;
}

bool PermissionsMatch(const VUZE_Dictionary& encrypt_dict, const password::Key& key) {
  const auto perms = DecryptStart<std::array<uint8_t, kAesBlockSize>>(encrypt_dict.GetStringView("Perms").Bytes(), key);
  return CQX_ByteStringView(perms).substr(kPermsMarkOffset).starts_with("adb") &&
         LoadLittleEndian<uint32_t>(perms.data()) == PermissionsOf(encrypt_dict);
}

}  // namespace

namespace password {

Key ComputeFileKey(const LegacyParams& params, CQX_ByteStringView user_password, bool honour_metadata) {
  const VUZE_Dictionary& dictionary = params.encrypt_dict;
  std::array<uint8_t, 4> permissions;
  StoreLittleEndian(permissions.data(), PermissionsOf(dictionary));
  const bool has_suffix =
      IsAfterRevision2(params) && honour_metadata && dictionary.GetIntegerOr("EncryptMetadata", 1) == 0;
  return DigestToKey(params,
                     QxMd5Digest(Concatenate({Pad(user_password), dictionary.GetStringView("O").Bytes(), permissions,
                                              params.file_id.Bytes(), has_suffix ? kPlainMetadataSuffix : Bytes()})));
}

CQX_ByteString ComputeUserEntry(const LegacyParams& params, const Key& key) {
  if (!IsAfterRevision2(params)) {
    PaddedPassword entry = kPadding;
    ApplyRc4Passes(params, key, entry);
    return CQX_ByteString(Bytes(entry));
  }
  Md5Digest check = QxMd5Digest(Concatenate({kPadding, params.file_id.Bytes()}));
  ApplyRc4Passes(params, key, check);
  return CQX_ByteString(Bytes(Concatenate({check, QxMd5Digest(check)})));
}

std::optional<Key> CheckUserPassword(const LegacyParams& params, CQX_ByteStringView user_password) {
  const CQX_ByteStringView stored = params.encrypt_dict.GetStringView("U").Left(kUserCheckLength);
  // Some writers forget the suffix for unencrypted metadata.
  for (const bool honour_metadata : {true, false}) {
    const Key key = ComputeFileKey(params, user_password, honour_metadata);
    if (ComputeUserEntry(params, key).Left(kUserCheckLength) == stored)
      return key;
  }
  return std::nullopt;
}

CQX_ByteString GetUserPasswordFromOwner(const LegacyParams& params, CQX_ByteStringView owner_password) {
  auto padded = FitInto<PaddedPassword>(params.encrypt_dict.GetStringView("O").Bytes());
  ApplyRc4Passes(params, DigestToKey(params, QxMd5Digest(Pad(owner_password))), padded);
  return padded == kPadding ? CQX_ByteString() : CQX_ByteString(Bytes(padded));
}

std::optional<Key> CheckAES256Password(const VUZE_Dictionary& encrypt_dict, CQX_ByteStringView password, bool owner) {
  const Bytes owner_entry = encrypt_dict.GetStringView("O").Bytes();
  const Bytes user_entry = encrypt_dict.GetStringView("U").Bytes();
  const Bytes wrapped_key = encrypt_dict.GetStringView(owner ? "OE" : "UE").Bytes();
  if (owner_entry.size() < kAes256EntryLength || user_entry.size() < kAes256EntryLength ||
      wrapped_key.size() < kMaxKeyLength)
    return std::nullopt;

  const Bytes entry = owner ? owner_entry : user_entry;
  const Bytes secret = password.Left(kMaxAes256PasswordLength).Bytes();
  const Bytes extra = owner ? user_entry.first(kAes256EntryLength) : Bytes();
  const auto hash = [&](size_t salt_offset) {
    const Bytes salt = entry.subspan(salt_offset, kSaltLength);
    return encrypt_dict.GetInteger("R") == kFirstAes256Revision ? QxSha256Digest(Concatenate({secret, salt, extra}))
                                                                : PDF_Revision6Hash(secret, salt, extra);
  };
  if (!std::ranges::equal(hash(kHashLength), entry.first(kHashLength)))
    return std::nullopt;
  const auto key = DecryptStart<Key>(wrapped_key, hash(kHashLength + kSaltLength));
  return PermissionsMatch(encrypt_dict, key) ? std::optional(key) : std::nullopt;
}

}  // namespace password

Sha256Digest PDF_Revision6Hash(Bytes password, Bytes salt, Bytes extra) {
  std::vector<uint8_t> hash = Concatenate({QxSha256Digest(Concatenate({password, salt, extra}))});
  std::vector<uint8_t> data;
  for (int round = 0; round < kRevision6Rounds || data.back() > round - 32; ++round) {
    const std::vector<uint8_t> unit = Concatenate({password, hash, extra});
    data.clear();
    for (int copy = 0; copy < kRevision6Copies; ++copy)
      data.insert(data.end(), unit.begin(), unit.end());
    CQX_AesContext context = StartAes(Bytes(hash).first(kAes128KeyLength), Bytes(hash).subspan(kAes128KeyLength));
    QxAesEncrypt(context, data, data);
    // A number and the sum of its bytes leave the same remainder by 3.
    const int choice = std::accumulate(data.begin(), data.begin() + kAesBlockSize, 0) % 3;
    hash = choice == 0   ? Concatenate({QxSha256Digest(data)})
           : choice == 1 ? Concatenate({QxSha384Digest(data)})
                         : Concatenate({QxSha512Digest(data)});
  }
  return FitInto<Sha256Digest>(hash);
}
