/*
 * Signs and verifies with RSA on the SHA-1 digest, taken as one big-endian number. Signing works
 * from the prime factors, verification from the public exponent. Both pass through ReadKey first,
 * so that an unreadable, zero or oversized number ends in false before any exponentiation.
 */
#include "core/crypto/rsa.h"

#include "core/crypto/big_int.h"
#include "core/crypto/sha.h"

namespace {

// Far above any real key. It bounds the time that a damaged one can take.
constexpr size_t kMaxKeyBits = 16384;

// The fold reads the numbers in argument order and stops at the first that fails, so callers must
// list them in the order of the key's layout.
template <class... Numbers>
bool ReadKey(CQX_ByteStringView blob, Numbers&... numbers) {
  ByteReader reader(blob.Bytes());
  return ((numbers.ReadPrefixed(reader) && !numbers.IsZero() && numbers.BitCount() <= kMaxKeyBits) && ...);
}

CQX_BigInt FromBytes(std::span<const uint8_t> bytes) {
  CQX_BigInt number;
  number.SetBigEndian(bytes);
  return number;
}

}  // namespace

bool QxRsaSign(CQX_ByteStringView message, CQX_ByteStringView private_key, CQX_ByteString* signature) {
  CQX_BigInt q, p, dq, dp, u;
  if (!ReadKey(private_key, q, p, dq, dp, u))
    return false;
  const CQX_BigInt root = QxBigIntModularRoot(FromBytes(QxSha1Digest(message.Bytes())), dp, dq, p, q, u);
  HeapBytes bytes;
  if (!root.IsValid() || !bytes.Allocate(root.ByteCount()))
    return false;
  root.GetBigEndian(bytes);
  *signature = CQX_ByteStringView(bytes.data(), bytes.size());
  // The size shows whether the whole signature was stored.
  return signature->size() == bytes.size();
}

bool QxRsaVerify(CQX_ByteStringView message, CQX_ByteStringView signature, CQX_ByteStringView public_key) {
  CQX_BigInt n, e;
  return ReadKey(public_key, n, e) &&
         QxBigIntModExp(FromBytes(signature.Bytes()), e, n) == FromBytes(QxSha1Digest(message.Bytes()));
}
