/*
 * Runs a table of passwords through QxSaslPrepPassword and compares the UTF-8 output; a refused
 * password must return false and leave the preset output string untouched.
 */
#include "core/crypto/sasl_prep.h"

#include <gtest/gtest.h>

namespace {

TEST(SaslPrep, NormalisesOrRefuses) {
  constexpr const char* kRefused = "unchanged";
  const std::basic_string<QxWChar> long_password(100, 0xE9);
  std::string cut;
  // The result is limited to 127 bytes, not characters: 100 times U+00E9 make 200 bytes, of which
  // 63 whole pairs and a lone 0xC3 remain.
  while (cut.size() < 127)
    cut += cut.size() % 2 ? '\xA9' : '\xC3';

  // The explicit length of 4 brings the zero character into the view, and the output ends before
  // it.
  const std::pair<CQX_WideStringView, std::string> kCases[] = {
      {QX_WIDE("\u00C5A\u030A\u212B"), "\u00C5\u00C5\u00C5"},
      {QX_WIDE("\u00A0\u3000\u00AD\u200B"), "  \u00AD\u200B"},
      {QX_WIDE("\uFB01\u00BD"), "fi1\u20442"},
      {QX_WIDE("a\u0302\u0323 a\u0323\u0302"), "\u00E2\u0323 \u1EAD"},
      {QX_WIDE("\u0958"), "\u0915\u093C"},
      {QX_WIDE("\u1100\u1161\u11A8"), "\uAC01"},
      {QX_WIDE("\uFA6C\U0001F600"), "\U000242EE\U0001F600"},
      {QX_WIDE("\u06271\u0628"), "\u06271\u0628"},
      {{QX_WIDE("ab\0c"), 4}, "ab"},
      {long_password, cut},
      {QX_WIDE(""), kRefused},
      {QX_WIDE("a\u200Eb"), kRefused},
      {QX_WIDE("\u05D0a\u05D0"), kRefused},
      {QX_WIDE("\u05D01"), kRefused},
  };
  for (const auto& [password, expected] : kCases) {
    CQX_ByteString prepared = kRefused;
    EXPECT_EQ(QxSaslPrepPassword(password, &prepared), expected != kRefused) << expected;
    EXPECT_EQ(std::string(prepared.AsView()), expected);
  }
}

}  // namespace
