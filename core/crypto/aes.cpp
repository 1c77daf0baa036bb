/*
 * Builds the AES tables at compile time and runs the cipher with them on blocks of 4, 6 or 8
 * words. QxAesSetKey fixes the sizes, picks the matching block functions and derives the
 * encryption keys, then the decryption keys from those. The chained calls handle 4-word blocks and
 * keep the chaining value in the context, so the pieces of one message must come in order. The
 * single-block calls go through the stored function pointers and leave that value alone. Both
 * directions share Transform and differ in tables, keys and the way rows shift.
 */
#include "core/crypto/aes.h"

#include <algorithm>
#include <bit>

#include "core/io/byte_order.h"

namespace {

constexpr size_t kAesBlockWords = kAesBlockSize / 4;
using Block = std::array<uint32_t, kAesBlockWords>;
using SubstitutionBox = std::array<uint8_t, 256>;

// Multiplication in GF(2^8), FIPS 197, 4.2.
constexpr uint8_t Multiply(uint8_t a, uint8_t b) {
  uint8_t product = 0;
  // Doubling a drops its top bit and folds it back in as 0x1B, so 0x80 becomes 0x1B.
  for (; b; b >>= 1, a = static_cast<uint8_t>(a << 1 ^ (a & 0x80 ? 0x1B : 0)))
    product ^= b & 1 ? a : 0;
  return product;
}

// FIPS 197, 5.1.1. The powers of 3 and of its inverse run through the field as inverses of each other.
constexpr SubstitutionBox MakeSubstitutionBox() {
  constexpr uint8_t kInverseOfThree = 0xF6;
  constexpr uint8_t kAffineConstant = 0x63;
  // Zero has no inverse and the loop never reaches it, so its entry is set here.
  SubstitutionBox box = {kAffineConstant};
  uint8_t value = 1, inverse = 1;
  // The powers of 3 visit each of the 255 nonzero bytes once before coming back to 1. The first
  // pass has inverse 1, whose five rotations combine to 0x1F, so box[1] is 0x1F ^ 0x63 = 0x7C.
  do {
    box[value] = kAffineConstant;
    for (int bits = 0; bits <= 4; ++bits)
      box[value] ^= std::rotl(inverse, bits);
    value = Multiply(value, 3);
    inverse = Multiply(inverse, kInverseOfThree);
  } while (value != 1);
  return box;
}

constexpr SubstitutionBox Invert(const SubstitutionBox& box) {
  SubstitutionBox inverse = {};
  for (size_t i = 0; i < box.size(); ++i)
    inverse[box[i]] = static_cast<uint8_t>(i);
  return inverse;
}

// One way through the cipher: substitution and column mixing as four look-ups, one for each row.
struct Direction {
  constexpr Direction(const SubstitutionBox& substitution, std::array<uint8_t, 4> column, bool is_inverse)
      : box(substitution), inverse(is_inverse) {
    // Row 0 sits in the top byte of a word. The tables of the other rows hold the same products
    // rotated down: for encryption, mixed[0][0] is 0xC66363A5 and mixed[1][0] is 0xA5C66363.
    for (size_t i = 0; i < box.size(); ++i) {
      uint32_t word = 0;
      for (const uint8_t factor : column)
        word = word << 8 | Multiply(box[i], factor);
      for (int row = 0; row < 4; ++row)
        mixed[row][i] = std::rotr(word, 8 * row);
    }
  }

  SubstitutionBox box;
  bool inverse;
  uint32_t mixed[4][256] = {};
};

constexpr Direction kEncryption(MakeSubstitutionBox(), {0x02, 0x01, 0x01, 0x03}, false);
constexpr Direction kDecryption(Invert(kEncryption.box), {0x0E, 0x09, 0x0D, 0x0B}, true);

constexpr uint8_t ByteOfRow(uint32_t column, size_t row) {
  return static_cast<uint8_t>(column >> (24 - 8 * row));
}

// The byte that ShiftRows, or its inverse, brings to a row of a column.
template <const Direction& kDirection, size_t kWords>
constexpr uint8_t Shifted(const std::array<uint32_t, kWords>& state, size_t column, size_t row) {
  // Blocks of 8 words shift their last two rows by 3 and 4, narrower ones by 2 and 3. Adding
  // kWords before subtracting keeps the unsigned index from wrapping, which would pick a wrong
  // column with 6 words.
  const size_t shift = kWords == 8 && row > 1 ? row + 1 : row;
  return ByteOfRow(state[(kDirection.inverse ? column + kWords - shift : column + shift) % kWords], row);
}

// Reads (rounds + 1) * kWords key words in sequence: one set before the first round and one for
// each round, so 44 words for 10 rounds of a 4-word block.
template <const Direction& kDirection, size_t kWords>
[[gnu::always_inline]] inline std::array<uint32_t, kWords> Transform(const uint32_t* key, size_t rounds,
                                                                     std::array<uint32_t, kWords> state) {
#pragma GCC unroll 8
  for (uint32_t& column : state)
    column ^= *key++;
  // A new column takes bytes from several old ones, so the state must stay whole until the round
  // is done.
  std::array<uint32_t, kWords> next;
  for (size_t round = 1; round < rounds; ++round, state = next) {
#pragma GCC unroll 8
    for (size_t column = 0; column < kWords; ++column) {
      next[column] = *key++;
#pragma GCC unroll 4
      for (size_t row = 0; row < 4; ++row)
        next[column] ^= kDirection.mixed[row][Shifted<kDirection>(state, column, row)];
    }
  }
#pragma GCC unroll 8
  // The last round has no column mixing, so it uses the plain box and puts each byte into its row
  // by hand.
  for (size_t column = 0; column < kWords; ++column) {
    next[column] = *key++;
#pragma GCC unroll 4
    for (size_t row = 0; row < 4; ++row)
      next[column] ^= uint32_t{kDirection.box[Shifted<kDirection>(state, column, row)]} << (24 - 8 * row);
  }
  return next;
}

// Hides the block width from the signature, so that one function pointer type serves all three
// widths.
template <const Direction& kDirection, size_t kWords>
void TransformInPlace(const CQX_AesContext::RoundKeys& keys, size_t rounds, uint32_t* words) {
  std::array<uint32_t, kWords> state;
  std::copy_n(words, kWords, state.begin());
  std::ranges::copy(Transform<kDirection>(keys.data(), rounds, state), words);
}

template <const Direction& kDirection>
CQX_AesContext::BlockFunction ChooseBlockFunction(size_t words) {
  if (words == 4)
    return TransformInPlace<kDirection, 4>;
  return words == 6 ? TransformInPlace<kDirection, 6> : TransformInPlace<kDirection, 8>;
}

uint32_t SubstituteWord(uint32_t word) {
  uint32_t result = 0;
  for (size_t row = 0; row < 4; ++row)
    result = result << 8 | kEncryption.box[ByteOfRow(word, row)];
  return result;
}

// The decryption tables substitute before they mix. Passing each byte through the encryption box
// first cancels that and leaves the mixing alone.
uint32_t InverseMixColumn(uint32_t column) {
  uint32_t result = 0;
  for (size_t row = 0; row < 4; ++row)
    result ^= kDecryption.mixed[row][kEncryption.box[ByteOfRow(column, row)]];
  return result;
}

// FIPS 197, 5.2.
void ExpandKey(CQX_AesContext& context, std::span<const uint8_t> key) {
  CQX_AesContext::RoundKeys& words = context.encryption_keys;
  const size_t key_words = key.size() / 4;
  for (size_t i = 0; i < key_words; ++i)
    words[i] = LoadBigEndian<uint32_t>(&key[4 * i]);
  uint8_t round_constant = 1;
  // At most (14 + 1) * 8 = 120 words, which is exactly what RoundKeys holds.
  for (size_t i = key_words; i < (context.rounds + 1) * context.block_words; ++i) {
    uint32_t word = words[i - 1];
    if (i % key_words == 0) {
      word = SubstituteWord(std::rotl(word, 8)) ^ (uint32_t{round_constant} << 24);
      // Doubled in the field, not as an integer: with a 16-byte key the constant after 0x80 is
      // 0x1B, used at word 36.
      round_constant = Multiply(round_constant, 2);
    } else if (key_words > 6 && i % key_words == 4) {
      // Long keys get an extra substitution halfway through each stretch of eight words, first at
      // word 12.
      word = SubstituteWord(word);
    }
    words[i] = word ^ words[i - key_words];
  }
}

// The keys of the equivalent inverse cipher, FIPS 197, 5.3.5.
void InvertKeys(CQX_AesContext& context) {
  // Decryption takes the round keys in reverse. Transform mixes columns before it adds an inner
  // key, so those keys must be mixed as well; the first and last are added outside the mixing and
  // stay as they are.
  for (size_t round = 0; round <= context.rounds; ++round) {
    const bool is_inner = round > 0 && round < context.rounds;
    for (size_t column = 0; column < context.block_words; ++column) {
      const uint32_t word = context.encryption_keys[(context.rounds - round) * context.block_words + column];
      context.decryption_keys[round * context.block_words + column] = is_inner ? InverseMixColumn(word) : word;
    }
  }
}

template <const Direction& kDirection>
void Chain(CQX_AesContext& context, std::span<uint8_t> destination, std::span<const uint8_t> source) {
  // This also stops a context without a key, whose block_words is 0.
  if (context.block_words != kAesBlockWords)
    return;
  const uint32_t* keys = (kDirection.inverse ? context.decryption_keys : context.encryption_keys).data();
  const size_t size = std::min(destination.size(), source.size());
  Block chain;
  std::copy_n(context.chaining_value.begin(), chain.size(), chain.begin());

  for (size_t offset = 0; size - offset >= kAesBlockSize; offset += kAesBlockSize) {
    // The whole block is read before any of it is written, which lets source and destination be
    // the same buffer.
    Block input;
#pragma GCC unroll 4
    for (size_t i = 0; i < input.size(); ++i)
      input[i] = LoadBigEndian<uint32_t>(&source[offset + 4 * i]) ^ (kDirection.inverse ? 0 : chain[i]);
    const Block output = Transform<kDirection>(keys, context.rounds, input);
#pragma GCC unroll 4
    for (size_t i = 0; i < output.size(); ++i)
      StoreBigEndian(&destination[offset + 4 * i], output[i] ^ (kDirection.inverse ? chain[i] : 0));
    // The next block is chained to the ciphertext, which is the input when decrypting and the
    // output when encrypting.
    chain = kDirection.inverse ? input : output;
  }
  std::ranges::copy(chain, context.chaining_value.begin());
}

constexpr bool IsRijndaelSize(size_t size) {
  return size == 16 || size == 24 || size == 32;
}

}  // namespace

bool QxAesSetKey(CQX_AesContext& context, size_t block_size, std::span<const uint8_t> key) {
  // Checked before the first write, so a refused size leaves the earlier key usable.
  if (!IsRijndaelSize(block_size) || !IsRijndaelSize(key.size()))
    return false;
  context.block_words = block_size / 4;
  // The longer of block and key decides: 16 and 16 bytes give 10 rounds, 16 and 32 give 14.
  context.rounds = std::max(block_size, key.size()) / 4 + 6;
  context.encrypt_block = ChooseBlockFunction<kEncryption>(context.block_words);
  context.decrypt_block = ChooseBlockFunction<kDecryption>(context.block_words);
  // Both steps need block_words and rounds, and InvertKeys reads what ExpandKey has written.
  ExpandKey(context, key);
  InvertKeys(context);
  return true;
}

void QxAesSetIV(CQX_AesContext& context, std::span<const uint8_t> iv) {
  std::array<uint8_t, 4 * CQX_AesContext::kMaxBlockWords> bytes = {};
  std::copy_n(iv.begin(), std::min(iv.size(), bytes.size()), bytes.begin());
  // Before a key is set block_words is 0 and nothing is stored, hence the order of calls.
  for (size_t i = 0; i < context.block_words; ++i)
    context.chaining_value[i] = LoadBigEndian<uint32_t>(&bytes[4 * i]);
}

void QxAesEncrypt(CQX_AesContext& context, std::span<uint8_t> destination, std::span<const uint8_t> source) {
  Chain<kEncryption>(context, destination, source);
}

void QxAesDecrypt(CQX_AesContext& context, std::span<uint8_t> destination, std::span<const uint8_t> source) {
  Chain<kDecryption>(context, destination, source);
}

void QxAesEncryptBlock(const CQX_AesContext& context, std::span<uint32_t> state) {
  // Only the first block_words words change; a shorter state is left untouched.
  if (context.encrypt_block && state.size() >= context.block_words)
    context.encrypt_block(context.encryption_keys, context.rounds, state.data());
}

void QxAesDecryptBlock(const CQX_AesContext& context, std::span<uint32_t> state) {
  if (context.decrypt_block && state.size() >= context.block_words)
    context.decrypt_block(context.decryption_keys, context.rounds, state.data());
}
