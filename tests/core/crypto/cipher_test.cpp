/*
 * Checks the hashes, AES and RC4 against published vectors, and the hashes also against the
 * openssl tool. The contexts carry state from one call to the next, so the same data is passed in
 * differently cut pieces and the cuts must not show in the result. AES and RC4 are also reversed
 * to get the input back.
 */
#include <gtest/gtest.h>

#include "core/crypto/aes.h"
#include "core/crypto/md5.h"
#include "core/crypto/random.h"
#include "core/crypto/rc4.h"
#include "core/crypto/sha.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace {

using test::FromHex;
using test::ToHex;
using Bytes = std::span<const uint8_t>;

// One row for each hash, so that a single test serves them all. The function pointers hide the
// type of the context, and the name doubles as the openssl subcommand.
struct Hash {
  const char* name;
  std::string (*in_two_pieces)(Bytes first, Bytes second);
  std::string (*at_once)(Bytes);
  const char* digest_of_abc;
};

// As template arguments the functions need no capture, which lets the lambdas convert to plain
// function pointers. SHA-384 and SHA-512 share a context type and differ only in the functions
// passed.
template <class Context, auto Start, auto Update, auto Finish, auto Digest>
Hash MakeHash(const char* name, const char* digest_of_abc) {
  return {name,
          [](Bytes first, Bytes second) {
            Context context;
            Start(context);
            Update(context, first);
            Update(context, second);
            return ToHex(Finish(context));
          },
          [](Bytes data) { return ToHex(Digest(data)); }, digest_of_abc};
}

// RFC 1321, A.5, and the examples of FIPS 180-4.
const Hash kHashes[] = {
    MakeHash<CQX_Md5Context, QxMd5Start, QxMd5Update, QxMd5Finish, QxMd5Digest>("md5",
                                                                                "900150983cd24fb0d6963f7d28e17f72"),
    MakeHash<CQX_Sha1Context, QxSha1Start, QxSha1Update, QxSha1Finish, QxSha1Digest>(
        "sha1", "a9993e364706816aba3e25717850c26c9cd0d89d"),
    MakeHash<CQX_Sha256Context, QxSha256Start, QxSha256Update, QxSha256Finish, QxSha256Digest>(
        "sha256", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"),
    MakeHash<CQX_Sha512Context, QxSha384Start, QxSha384Update, QxSha384Finish, QxSha384Digest>(
        "sha384", "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"),
    MakeHash<CQX_Sha512Context, QxSha512Start, QxSha512Update, QxSha512Finish, QxSha512Digest>(
        "sha512",
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
        "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"),
};

TEST(Hashes, MatchTheStandardsAndOpensslAtEverySplit) {
  for (const Hash& hash : kHashes) {
    EXPECT_EQ(hash.at_once(test::AsBytes("abc")), hash.digest_of_abc) << hash.name;
    // On both sides of the lengths at which the padding needs another block.
    for (const size_t length : {0, 55, 56, 64, 111, 112, 300}) {
      // Padding adds one byte and the length, which has 8 bytes for blocks of 64 and 16 for blocks
      // of 128. So 55 + 9 just fills a block and 56 needs another, and likewise 111 + 17 and 112.
      std::string message(length, '\0');
      std::generate(message.begin(), message.end(), QxRandomStart(1));
      const std::string expected = ToHex(test::AsBytes(test::ToolOutput({"openssl", hash.name, "-binary"}, message)));
      const Bytes bytes = test::AsBytes(message);
      // Both ends are included, so an empty first or second piece is covered too.
      for (size_t split = 0; split <= length; ++split)
        ASSERT_EQ(hash.in_two_pieces(bytes.first(split), bytes.subspan(split)), expected) << hash.name << length;
    }
  }
}

TEST(Aes, MatchesTheStandardsInPiecesAndInPlace) {
  constexpr const char* kCbcPlain = "6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51";
  constexpr const char* kCounting = "000102030405060708090a0b0c0d0e0f";
  constexpr const char* kBlock = "00112233445566778899aabbccddeeff";
  const struct {
    const char *key, *iv, *plain, *cipher;
  } kCases[] = {
      // FIPS 197, appendix C.
      {kCounting, "", kBlock, "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {"000102030405060708090a0b0c0d0e0f1011121314151617", "", kBlock, "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "", kBlock,
       "8ea2b7ca516745bfeafc49904b496089"},
      // SP 800-38A, F.2.1 and F.2.5.
      {"2b7e151628aed2a6abf7158809cf4f3c", kCounting, kCbcPlain,
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", kCounting, kCbcPlain,
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
  };
  for (const auto& row : kCases) {
    // Split at 16, a message of two blocks takes two calls, and the second has to chain from the
    // last ciphertext block of the first.
    for (const size_t split : {0, 16}) {
      CQX_AesContext context;
      ASSERT_TRUE(QxAesSetKey(context, kAesBlockSize, FromHex(row.key)));
      std::vector<uint8_t> data = FromHex(row.plain);
      // Input and output are the same bytes. The IV is set again for each direction, because the
      // calls before have moved the chaining value on.
      const auto apply = [&](auto direction) {
        QxAesSetIV(context, FromHex(row.iv));
        for (const std::span<uint8_t> piece : {std::span(data).first(split), std::span(data).subspan(split)})
          direction(context, piece, piece);
      };
      apply(QxAesEncrypt);
      EXPECT_EQ(ToHex(data), row.cipher);
      apply(QxAesDecrypt);
      EXPECT_EQ(data, FromHex(row.plain));
    }
  }
}

TEST(Aes, RefusesOddKeysAndLeavesAPartialBlockAlone) {
  CQX_AesContext context;
  // AES keys have 16, 24 or 32 bytes. After the refusal the same context must still accept a
  // proper key.
  EXPECT_FALSE(QxAesSetKey(context, kAesBlockSize, std::vector<uint8_t>(40)));
  ASSERT_TRUE(QxAesSetKey(context, kAesBlockSize, std::vector<uint8_t>(16)));
  std::vector<uint8_t> data(19);
  // The 19 bytes hold one whole block; the three left over must keep their value.
  QxAesEncrypt(context, data, data);
  EXPECT_EQ(ToHex(data), "66e94bd4ef8a2c3b884cfa59ca342b2e000000");
}

// The first words of Rijndael's published vectors for a zero key and a zero block.
TEST(Aes, WideBlocksMatchRijndael) {
  // Rijndael also has blocks of 24 and 32 bytes, here 6 and 8 words. Only the first word is
  // compared with the vectors; decrypting back to the start covers the others.
  for (const auto& [size, first_word] : {std::pair{24u, 0xC6348BE2u}, {32u, 0xC6227E77u}}) {
    CQX_AesContext context;
    ASSERT_TRUE(QxAesSetKey(context, size, std::vector<uint8_t>(size)));
    std::vector<uint32_t> state(size / 4);
    QxAesEncryptBlock(context, state);
    EXPECT_EQ(state[0], first_word);
    QxAesDecryptBlock(context, state);
    EXPECT_EQ(state, std::vector<uint32_t>(size / 4));
  }
}

// RFC 6229, section 2.
TEST(Rc4, MatchesTheStandardInPiecesOfAnySize) {
  const struct {
    const char *key, *at_0, *at_4096;
  } kCases[] = {
      {"0102030405", "b2396305f03dc027ccc3524a0a1118a8", "ff25b58995996707e51fbdf08b34d875"},
      {"0102030405060708090a0b0c0d0e0f10", "9ac7cc9a609d1ef7b2932899cde41b97", "a36a4c301ae8ac13610ccbc12256cacc"},
  };
  for (const auto& row : kCases) {
    CQX_Rc4Context context;
    QxRc4Init(context, FromHex(row.key));
    // Encrypting zeros yields the bare key stream. With 4096 + 16 bytes, the last 16 are those at
    // offset 4096.
    std::vector<uint8_t> stream(4112);
    // The pieces have 0, 1, 2, 3 bytes and so on: start moves on by the old size before size
    // grows. The last piece is cut to what is left.
    for (size_t start = 0, size = 0; start < stream.size(); start += size++)
      QxRc4Process(context, std::span(stream).subspan(start, std::min(size, stream.size() - start)));
    EXPECT_EQ(ToHex(std::span(stream).first(16)), row.at_0);
    EXPECT_EQ(ToHex(std::span(stream).last(16)), row.at_4096);
    // The same key stream applied again cancels the first, so one call over everything must agree
    // with the pieces.
    QxRc4Crypt(stream, FromHex(row.key));
    EXPECT_EQ(stream, std::vector<uint8_t>(stream.size()));
  }
  std::vector<uint8_t> without_key(4), zero_key(4);
  // A call with no key at all has to work and give the same result as the second key.
  QxRc4Crypt(without_key, {});
  QxRc4Crypt(zero_key, FromHex("00"));
  EXPECT_EQ(without_key, zero_key);
}

}  // namespace
