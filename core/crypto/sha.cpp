/*
 * Supplies the initial states and compression functions with which BlockHash computes SHA-1 and
 * three members of the SHA-2 family. SHA-1 has a compression function of its own; the others share
 * one template, with 32-bit words for SHA-256 and 64-bit words for SHA-384 and SHA-512. The
 * streaming functions hand the same compression function to Update and Finish, while the one-shot
 * functions go through HashAtOnce.
 */
#include "core/crypto/sha.h"

namespace {

// FIPS 180-4, 5.3.
constexpr CQX_Sha1Context::State kSha1Initial = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
constexpr CQX_Sha256Context::State kSha256Initial = {0x6A09E667, 0xBB67AE85, 0x3C6EF372, 0xA54FF53A,
                                                     0x510E527F, 0x9B05688C, 0x1F83D9AB, 0x5BE0CD19};
constexpr CQX_Sha512Context::State kSha384Initial = {0xCBBB9D5DC1059ED8, 0x629A292A367CD507, 0x9159015A3070DD17,
                                                     0x152FECD8F70E5939, 0x67332667FFC00B31, 0x8EB44A8768581511,
                                                     0xDB0C2E0D64F98FA7, 0x47B5481DBEFA4FA4};
constexpr CQX_Sha512Context::State kSha512Initial = {0x6A09E667F3BCC908, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B,
                                                     0xA54FF53A5F1D36F1, 0x510E527FADE682D1, 0x9B05688C2B3E6C1F,
                                                     0x1F83D9ABFB41BD6B, 0x5BE0CD19137E2179};

// FIPS 180-4, 4.2. The constants of SHA-256 are the high halves of the first 64 of SHA-512.
constexpr uint32_t kSha1Constants[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
constexpr uint64_t kCubeRoots[80] = {
    0x428A2F98D728AE22, 0x7137449123EF65CD, 0xB5C0FBCFEC4D3B2F, 0xE9B5DBA58189DBBC, 0x3956C25BF348B538,
    0x59F111F1B605D019, 0x923F82A4AF194F9B, 0xAB1C5ED5DA6D8118, 0xD807AA98A3030242, 0x12835B0145706FBE,
    0x243185BE4EE4B28C, 0x550C7DC3D5FFB4E2, 0x72BE5D74F27B896F, 0x80DEB1FE3B1696B1, 0x9BDC06A725C71235,
    0xC19BF174CF692694, 0xE49B69C19EF14AD2, 0xEFBE4786384F25E3, 0x0FC19DC68B8CD5B5, 0x240CA1CC77AC9C65,
    0x2DE92C6F592B0275, 0x4A7484AA6EA6E483, 0x5CB0A9DCBD41FBD4, 0x76F988DA831153B5, 0x983E5152EE66DFAB,
    0xA831C66D2DB43210, 0xB00327C898FB213F, 0xBF597FC7BEEF0EE4, 0xC6E00BF33DA88FC2, 0xD5A79147930AA725,
    0x06CA6351E003826F, 0x142929670A0E6E70, 0x27B70A8546D22FFC, 0x2E1B21385C26C926, 0x4D2C6DFC5AC42AED,
    0x53380D139D95B3DF, 0x650A73548BAF63DE, 0x766A0ABB3C77B2A8, 0x81C2C92E47EDAEE6, 0x92722C851482353B,
    0xA2BFE8A14CF10364, 0xA81A664BBC423001, 0xC24B8B70D0F89791, 0xC76C51A30654BE30, 0xD192E819D6EF5218,
    0xD69906245565A910, 0xF40E35855771202A, 0x106AA07032BBD1B8, 0x19A4C116B8D2D0C8, 0x1E376C085141AB53,
    0x2748774CDF8EEB99, 0x34B0BCB5E19B48A8, 0x391C0CB3C5C95A63, 0x4ED8AA4AE3418ACB, 0x5B9CCA4F7763E373,
    0x682E6FF3D6B2B8A3, 0x748F82EE5DEFB2FC, 0x78A5636F43172F60, 0x84C87814A1F0AB72, 0x8CC702081A6439EC,
    0x90BEFFFA23631E28, 0xA4506CEBDE82BDE9, 0xBEF9A3F7B2C67915, 0xC67178F2E372532B, 0xCA273ECEEA26619C,
    0xD186B8C721C0C207, 0xEADA7DD6CDE0EB1E, 0xF57D4F7FEE6ED178, 0x06F067AA72176FBA, 0x0A637DC5A2C898A6,
    0x113F9804BEF90DAE, 0x1B710B35131C471B, 0x28DB77F523047D84, 0x32CAAB7B40C72493, 0x3C9EBE0A15C9BEBC,
    0x431D67C49C100D4C, 0x4CC5D4BECB3E42B6, 0x597F299CFC657E2A, 0x5FCB6FAB3AD6FAEC, 0x6C44198C4A475817};

// Takes each bit from y where x is 1 and from z where x is 0, with one operation fewer than the
// standard's formula. Where x is 1, z ^ (y ^ z) leaves y.
template <class Word>
Word Choose(Word x, Word y, Word z) {
  return z ^ (x & (y ^ z));
}

// Gives the bit that at least two inputs share. Only where y differs from both x and z is the
// masked term 1, and it then flips y: the bits 1, 0, 1 give 0 ^ (1 & 1) = 1.
template <class Word>
Word Majority(Word x, Word y, Word z) {
  return y ^ ((x ^ y) & (y ^ z));
}

// FIPS 180-4, 6.1.3.
[[gnu::flatten]] void CompressSha1(CQX_Sha1Context::State& state, const uint8_t* block) {
  // A ring of 16 words replaces the full schedule of 80, since no word depends on one more than 16
  // steps back.
  uint32_t w[16];
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
  ForEachRound<80>([&](auto t) {
    // From step 16 on, the slot still holds word t - 16 until it is overwritten, which is why the
    // recurrence reads `word` itself. At t = 16 it combines slots 13, 8, 2 and 0.
    uint32_t& word = w[t % 16];
    if constexpr (t < 16)
      word = LoadBigEndian<uint32_t>(block + 4 * t);
    else
      word = std::rotl(w[(t - 3) % 16] ^ w[(t - 8) % 16] ^ w[(t - 14) % 16] ^ word, 1);
    // t / 20 is the stage: Choose serves steps 0 to 19, Majority steps 40 to 59, and the other two
    // stages use plain parity.
    const uint32_t mixed = t / 20 == 0 ? Choose(b, c, d) : t / 20 == 2 ? Majority(b, c, d) : b ^ c ^ d;
    const uint32_t sum = std::rotl(a, 5) + mixed + e + kSha1Constants[t / 20] + word;
    // Read from the inside: c takes b rotated by 30, d the old c and e the old d. `sum` has to be
    // ready before this, as it needs the old e, and b must be rotated before the next line
    // replaces it with the old a.
    e = std::exchange(d, std::exchange(c, std::rotl(b, 30)));
    b = std::exchange(a, sum);
  });
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d, state[4] + e};
}

// The amounts of the four sigma functions, FIPS 180-4, 4.1.2 and 4.1.3.
using Amounts = std::array<int, 3>;
// In the upper functions all three amounts are rotations; in the lower ones the third is a plain
// shift.
struct Sha2Variant {
  size_t rounds;
  Amounts upper0, upper1, lower0, lower1;
};
constexpr Sha2Variant kSha256 = {64, {2, 13, 22}, {6, 11, 25}, {7, 18, 3}, {17, 19, 10}};
constexpr Sha2Variant kSha512 = {80, {28, 34, 39}, {14, 18, 41}, {1, 8, 7}, {19, 61, 6}};

template <class Word>
Word UpperSigma(Word x, const Amounts& by) {
  return std::rotr(x, by[0]) ^ std::rotr(x, by[1]) ^ std::rotr(x, by[2]);
}

template <class Word>
Word LowerSigma(Word x, const Amounts& by) {
  return std::rotr(x, by[0]) ^ std::rotr(x, by[1]) ^ (x >> by[2]);
}

// FIPS 180-4, 6.2.2 and 6.4.2.
template <class Word, const Sha2Variant& kVariant>
[[gnu::flatten]] void CompressSha2(std::array<Word, 8>& state, const uint8_t* block) {
  Word w[16];
  Word a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6], h = state[7];
  ForEachRound<kVariant.rounds>([&](auto t) {
    Word& word = w[t % 16];
    if constexpr (t < 16) {
      word = LoadBigEndian<Word>(block + sizeof(Word) * t);
    } else {
      // Adds to word t - 16, still in the slot, the three other terms of the recurrence. At t = 16
      // they come from slots 14, 9 and 1.
      word += LowerSigma(w[(t - 2) % 16], kVariant.lower1) + w[(t - 7) % 16] +
              LowerSigma(w[(t - 15) % 16], kVariant.lower0);
    }
    // The shift is 32 for 32-bit words, which keeps the high half, and 0 for 64-bit words. For
    // SHA-256 the first entry thus becomes 0x428A2F98.
    const auto constant = static_cast<Word>(kCubeRoots[t] >> (64 - 8 * sizeof(Word)));
    const Word t1 = h + constant + word + Choose(e, f, g) + UpperSigma(e, kVariant.upper1);
    const Word t2 = UpperSigma(a, kVariant.upper0) + Majority(a, b, c);
    // These two chains must keep their order. The first moves e, f and g up by one and puts d + t1
    // into e while d is still the old value; the second then moves a, b and c up and puts t1 + t2
    // into a.
    h = std::exchange(g, std::exchange(f, std::exchange(e, d + t1)));
    d = std::exchange(c, std::exchange(b, std::exchange(a, t1 + t2)));
  });
  // The working registers are added to the state from before the block, so that each block builds
  // on all those before it.
  state = {state[0] + a, state[1] + b, state[2] + c, state[3] + d,
           state[4] + e, state[5] + f, state[6] + g, state[7] + h};
}

// Callers name Digest and Context explicitly, because neither can be deduced: Digest appears only
// as the return type and Context only inside nested type names.
template <class Digest, class Context>
Digest HashAtOnce(const typename Context::State& initial, typename Context::Compress compress,
                  std::span<const uint8_t> data) {
  Context context;
  context.Start(initial);
  context.Update(data, compress);
  return context.template Finish<Digest>(compress);
}

// Function pointers to the two instantiations, in the form that Update and Finish are given.
constexpr auto CompressSha256 = CompressSha2<uint32_t, kSha256>;
constexpr auto CompressSha512 = CompressSha2<uint64_t, kSha512>;

}  // namespace

void QxSha1Start(CQX_Sha1Context& context) {
  context.Start(kSha1Initial);
}

void QxSha1Update(CQX_Sha1Context& context, std::span<const uint8_t> data) {
  context.Update(data, CompressSha1);
}

Sha1Digest QxSha1Finish(CQX_Sha1Context& context) {
  return context.Finish<Sha1Digest>(CompressSha1);
}

Sha1Digest QxSha1Digest(std::span<const uint8_t> data) {
  return HashAtOnce<Sha1Digest, CQX_Sha1Context>(kSha1Initial, CompressSha1, data);
}

void QxSha256Start(CQX_Sha256Context& context) {
  context.Start(kSha256Initial);
}

void QxSha256Update(CQX_Sha256Context& context, std::span<const uint8_t> data) {
  context.Update(data, CompressSha256);
}

Sha256Digest QxSha256Finish(CQX_Sha256Context& context) {
  return context.Finish<Sha256Digest>(CompressSha256);
}

Sha256Digest QxSha256Digest(std::span<const uint8_t> data) {
  return HashAtOnce<Sha256Digest, CQX_Sha256Context>(kSha256Initial, CompressSha256, data);
}

// Only this initial state and the digest type set SHA-384 apart from SHA-512.
void QxSha384Start(CQX_Sha512Context& context) {
  context.Start(kSha384Initial);
}

void QxSha384Update(CQX_Sha512Context& context, std::span<const uint8_t> data) {
  context.Update(data, CompressSha512);
}

// The digest type holds 48 bytes, so only the first six of the eight 64-bit state words reach the
// result.
Sha384Digest QxSha384Finish(CQX_Sha512Context& context) {
  return context.Finish<Sha384Digest>(CompressSha512);
}

Sha384Digest QxSha384Digest(std::span<const uint8_t> data) {
  return HashAtOnce<Sha384Digest, CQX_Sha512Context>(kSha384Initial, CompressSha512, data);
}

void QxSha512Start(CQX_Sha512Context& context) {
  context.Start(kSha512Initial);
}

void QxSha512Update(CQX_Sha512Context& context, std::span<const uint8_t> data) {
  context.Update(data, CompressSha512);
}

Sha512Digest QxSha512Finish(CQX_Sha512Context& context) {
  return context.Finish<Sha512Digest>(CompressSha512);
}

Sha512Digest QxSha512Digest(std::span<const uint8_t> data) {
  return HashAtOnce<Sha512Digest, CQX_Sha512Context>(kSha512Initial, CompressSha512, data);
}
