#pragma once

#include "core/text/byte_string.h"

// The signatures of setting files: the bare RSA operation on the SHA-1 digest, without padding, as stored files have
// them. A key is a row of numbers, each a big-endian 32-bit byte count and that many big-endian bytes:
//   private: q, p, d mod (q - 1), d mod (p - 1), 1 / p mod q
//   public:  n, e

// The signature is big-endian without leading zeros. False for a damaged key or when memory is short.
[[nodiscard]] bool QxRsaSign(CQX_ByteStringView message, CQX_ByteStringView private_key, CQX_ByteString* signature);
[[nodiscard]] bool QxRsaVerify(CQX_ByteStringView message, CQX_ByteStringView signature, CQX_ByteStringView public_key);
