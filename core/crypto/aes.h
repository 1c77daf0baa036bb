#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

// AES (FIPS 197) with cipher-block chaining (SP 800-38A). Call QxAesSetKey, then QxAesSetIV, then encrypt or decrypt
// any number of times. Padding is the caller's business.

inline constexpr size_t kAesBlockSize = 16;

// Words are the big-endian readings of four bytes.
struct CQX_AesContext {
  static constexpr size_t kMaxBlockWords = 8;
  static constexpr size_t kMaxRounds = 14;
  using RoundKeys = std::array<uint32_t, (kMaxRounds + 1) * kMaxBlockWords>;
  using BlockFunction = void (*)(const RoundKeys& keys, size_t rounds, uint32_t* state);

  RoundKeys encryption_keys = {};
  RoundKeys decryption_keys = {};
  BlockFunction encrypt_block = nullptr;
  BlockFunction decrypt_block = nullptr;
  std::array<uint32_t, kMaxBlockWords> chaining_value = {};
  size_t block_words = 0;
  size_t rounds = 0;
};

// Blocks and keys have 16, 24 or 32 bytes; any other size gives false and changes nothing. The two wide blocks are
// Rijndael's and serve only the single-block functions. The chaining value is kept.
[[nodiscard]] bool QxAesSetKey(CQX_AesContext& context, size_t block_size, std::span<const uint8_t> key);
// Takes the first block of `iv`; bytes that it lacks count as zeros.
void QxAesSetIV(CQX_AesContext& context, std::span<const uint8_t> iv);

// Both work on the whole 16-byte blocks that `source` and `destination` have room for, and leave a partial block
// alone. The two may be the same buffer. Without a key they do nothing.
void QxAesEncrypt(CQX_AesContext& context, std::span<uint8_t> destination, std::span<const uint8_t> source);
void QxAesDecrypt(CQX_AesContext& context, std::span<uint8_t> destination, std::span<const uint8_t> source);

// One block of words in place, without chaining.
void QxAesEncryptBlock(const CQX_AesContext& context, std::span<uint32_t> state);
void QxAesDecryptBlock(const CQX_AesContext& context, std::span<uint32_t> state);
