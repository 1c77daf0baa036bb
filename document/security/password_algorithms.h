#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "core/crypto/sha.h"
#include "document/security/crypt_filter.h"

// The standard security handler's ways from a password to a file key.
namespace password {

inline constexpr int kFirstAes256Revision = 5;

using Key = std::array<uint8_t, kMaxKeyLength>;

// What the algorithms of revisions 2 to 4 depend on besides the password (ISO 32000-1, 7.6.3).
struct LegacyParams {
  const VUZE_Dictionary& encrypt_dict;
  CQX_ByteStringView file_id;
  size_t key_length;
};

// Algorithm 2.
Key ComputeFileKey(const LegacyParams& params, CQX_ByteStringView user_password, bool honour_metadata);
// The entry "U" for a key: algorithms 4 and 5.
CQX_ByteString ComputeUserEntry(const LegacyParams& params, const Key& key);
// Algorithm 6; the key when the password is right.
std::optional<Key> CheckUserPassword(const LegacyParams& params, CQX_ByteStringView user_password);
// Algorithm 7, up to the user password. That comes back padded unless it is empty.
CQX_ByteString GetUserPasswordFromOwner(const LegacyParams& params, CQX_ByteStringView owner_password);

// Revisions 5 and 6 (ISO 32000-2, algorithms 2.A and 13); the key when the password is right.
std::optional<Key> CheckAES256Password(const VUZE_Dictionary& encrypt_dict, CQX_ByteStringView password, bool owner);

}  // namespace password

// ISO 32000-2, algorithm 2.B. `extra` is the entry "U" for the owner's password, and empty for the user's.
Sha256Digest PDF_Revision6Hash(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                               std::span<const uint8_t> extra);
