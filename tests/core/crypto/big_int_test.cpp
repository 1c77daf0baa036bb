/*
 * Compares the big integers with Python's and the RSA functions with the openssl tool. Python
 * prints 1500 cases, and the first test repeats the calculations of each. The Rsa fixture
 * generates a key, takes its numbers from openssl's listing and packs them into the two strings
 * that verifying and signing expect.
 */
#include "core/crypto/big_int.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "core/crypto/rsa.h"
#include "core/crypto/sha.h"
#include "tests/support/files.h"
#include "tests/support/tool.h"

namespace {

// Python's width of 161 includes the sign, which leaves 160 hex digits, an even number, for
// FromHex.
CQX_BigInt ReadNumber(std::istream& in) {
  std::string text;
  in >> text;
  CQX_BigInt number;
  number.SetBigEndian(test::FromHex(text.substr(1)));
  return text[0] == '-' ? CQX_BigInt().Minus(number) : number;
}

// Words of all ones and all zeros reach the carries and the corrections of the division.
constexpr const char* kPythonCases = R"(
import random
random.seed(1)
def number():
    words = [random.choice([0, 1, 2**31, 2**32 - 1, random.getrandbits(32)]) for _ in range(random.randrange(7))]
    return random.choice([1, -1]) * sum(word << 32 * i for i, word in enumerate(words))
for _ in range(1500):
    a, b, m, shift = number(), number(), abs(number()) or 1, random.randrange(100)
    values = a, b, m, a + b, a - b, a * b, a // m, a % m, pow(a, abs(b), m), a << shift
    print(shift, (a > b) - (a < b), a.bit_length(), *(f'{value:+0161x}' for value in values))
)";

TEST(BigInt, AgreesWithPython) {
  std::istringstream cases(test::ToolOutput({"python3", "-c", kPythonCases}));
  int count = 0, order = 0;
  for (size_t shift = 0, bits = 0; cases >> shift >> order >> bits; ++count) {
    SCOPED_TRACE(count);
    // Reading has to follow the order of printing: a, b and m here, then the seven results in the
    // loop below.
    const CQX_BigInt a = ReadNumber(cases), b = ReadNumber(cases), m = ReadNumber(cases);
    ASSERT_EQ(a.Compare(b), order);
    ASSERT_EQ(a.BitCount(), bits);
    CQX_BigInt quotient, remainder;
    // Python rounds quotients down, and so must Divide: -7 by 2 is -4 with remainder 1, not -3
    // with -1.
    CQX_BigInt::Divide(a, m, quotient, remainder);
    const CQX_BigInt exponent = b.IsNegative() ? CQX_BigInt().Minus(b) : b;
    for (const CQX_BigInt& result :
         {a.Plus(b), a.Minus(b), a.Times(b), quotient, remainder, QxBigIntModExp(a, exponent, m), a.ShiftedLeft(shift)})
      ASSERT_TRUE(result == ReadNumber(cases));
  }
  // With no output from Python the loop would not run at all and nothing else would fail.
  EXPECT_EQ(count, 1500);
}

class Rsa : public testing::Test {
 protected:
  Rsa() {
    // The traditional format has the numbers directly in its outer sequence, where asn1parse lists
    // them.
    test::ToolOutput({"openssl", "genrsa", "-traditional", "-out", key_file_, "1024"});
    // RFC 8017, A.1.2: version, n, e, d, the two primes, their exponents and the coefficient.
    const std::string listing = test::ToolOutput({"openssl", "asn1parse", "-in", key_file_});
    const std::regex integer("INTEGER +:(\\w+)");
    int index = 0;
    for (std::sregex_token_iterator it(listing.begin(), listing.end(), integer, 1), end; it != end; ++it, ++index) {
      const std::string bytes = test::AsText(test::FromHex("00" + it->str()));
      // A field is a four-byte length and the number behind a zero byte. Only the lowest length
      // byte is filled, so a field has to stay below 256 bytes: the 1024-bit modulus takes 129, a
      // 2048-bit one would take 257.
      const std::string field = std::string{0, 0, 0, static_cast<char>(bytes.size())} + bytes;
      if (index == 1 || index == 2)
        public_key_ += field;
      else if (index >= 4)
        private_key_ += field;
    }
  }

  test::ScratchFolder folder_;
  const std::string key_file_ = folder_.Path("key.pem");
  std::string public_key_, private_key_;
};

TEST_F(Rsa, SignsAsOpensslsRawOperation) {
  CQX_ByteString signature;
  ASSERT_TRUE(QxRsaSign("settings", private_key_, &signature));
  // The signature may lack leading zeros, while openssl returns all 128 bytes.
  const std::string padded = std::string(128 - signature.size(), '\0').append(signature.AsView());
  // Without padding, openssl needs a full block: 108 zeros and the 20 bytes of the digest.
  const std::string digest = std::string(108, '\0') + test::AsText(QxSha1Digest(test::AsBytes("settings")));
  EXPECT_EQ(padded,
            test::ToolOutput(
                {"openssl", "pkeyutl", "-decrypt", "-inkey", key_file_, "-pkeyopt", "rsa_padding_mode:none"}, digest));

  EXPECT_TRUE(QxRsaVerify("settings", std::string(3, '\0') + padded, public_key_));
  EXPECT_FALSE(QxRsaVerify("Settings", signature, public_key_));
  EXPECT_FALSE(QxRsaVerify("settings", "", public_key_));
  // Tries each proper prefix, from the empty one to one byte short.
  for (size_t length = 0; length < public_key_.size(); ++length)
    EXPECT_FALSE(QxRsaVerify("settings", signature, public_key_.substr(0, length)));
  for (size_t length = 0; length < private_key_.size(); ++length)
    EXPECT_FALSE(QxRsaSign("settings", private_key_.substr(0, length), &signature));
}

}  // namespace
