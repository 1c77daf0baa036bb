#pragma once

#include <cstddef>
#include <optional>

#include "document/objects/dictionary.h"

// The terms of an encryption dictionary (ISO 32000-1, 7.6).

inline constexpr CQX_ByteStringView kStandardSecurityFilter = "Standard";
inline constexpr CQX_ByteStringView kPublicKeySecurityFilter = "Adobe.PubSec";
inline constexpr CQX_ByteStringView kIdentityCryptFilter = "Identity";
// Of the entry "V".
inline constexpr int kFirstVersionWithCryptFilters = 4;

inline constexpr size_t kAes128KeyLength = 16;
inline constexpr size_t kMaxKeyLength = 32;

enum class Cipher { None = 0, Rc4 = 1, Aes = 2 };

struct CryptFilterInfo {
  Cipher cipher = Cipher::None;
  // In bytes.
  size_t key_length = 0;
};

// The name counts only where the dictionary has crypt filters. Nothing for a missing filter and for a key length that
// its cipher cannot use.
std::optional<CryptFilterInfo> PDF_GetCryptFilterInfo(const VUZE_Dictionary& encrypt_dict, CQX_ByteStringView name);
