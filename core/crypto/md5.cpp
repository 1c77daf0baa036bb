/*
 * Computes MD5 by giving BlockHash an initial state and a function that folds one 64-byte block
 * into that state. The same Compress goes to both Update and Finish. Start must come first, since
 * it sets the state that the blocks are added to; QxMd5Digest runs all three steps on a context of
 * its own.
 */
#include "core/crypto/md5.h"

namespace {

// RFC 1321, 3.3 and 3.4.
constexpr CQX_Md5Context::State kInitialState = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
constexpr uint32_t kSines[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};
constexpr int kRotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};
// In round r, a step reads message word (kFirstWord[r] + kWordStride[r] * step) % 16. The strides
// are odd, so that a round reads each of the 16 words once. Step 17 is in round 1 and reads word
// (1 + 5 * 17) % 16 = 6.
constexpr size_t kFirstWord[4] = {0, 1, 5, 0};
constexpr size_t kWordStride[4] = {1, 5, 3, 7};

[[gnu::flatten]] void Compress(CQX_Md5Context::State& state, const uint8_t* block) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  ForEachRound<64>([&](auto step) {
    constexpr size_t kRound = step / 16;
    constexpr size_t kWord = (kFirstWord[kRound] + kWordStride[kRound] * step) % 16;
    // The terms without b come first: it is the last to be ready.
    uint32_t sum = a + kSines[step] + LoadLittleEndian<uint32_t>(block + 4 * kWord);
    // The second round can add its two halves separately, since c & ~d and b & d never have a bit
    // in common.
    if constexpr (kRound == 0)
      sum += d ^ (b & (c ^ d));
    else if constexpr (kRound == 1)
      sum = sum + (c & ~d) + (b & d);
    else if constexpr (kRound == 2)
      sum += b ^ (c ^ d);
    else
      sum += c ^ (b | ~d);
    // The registers move on: a takes d, d takes c and c takes b. b keeps its old value, to which
    // the next line adds the rotated sum.
    a = std::exchange(d, std::exchange(c, b));
    b += std::rotl(sum, kRotations[kRound][step % 4]);
  });
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d};
}

}  // namespace

void QxMd5Start(CQX_Md5Context& context) {
  context.Start(kInitialState);
}

void QxMd5Update(CQX_Md5Context& context, std::span<const uint8_t> data) {
  context.Update(data, Compress);
}

Md5Digest QxMd5Finish(CQX_Md5Context& context) {
  return context.Finish<Md5Digest>(Compress);
}

Md5Digest QxMd5Digest(std::span<const uint8_t> data) {
  CQX_Md5Context context;
  QxMd5Start(context);
  QxMd5Update(context, data);
  return QxMd5Finish(context);
}
