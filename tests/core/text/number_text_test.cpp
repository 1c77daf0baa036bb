/*
 * Checks how numbers become text and text becomes numbers, and how printf-style formatting
 * behaves. Conversions are held against tables that fix the rounding, the clamping and the point
 * where reading stops. Ordinary formats are compared with the C library's snprintf over a grid of
 * flags, widths and types, and the departures from it have tests of their own.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>

#include "core/text/formatter.h"

namespace {

std::string Text(const CQX_ByteString& text) {
  return std::string(text.AsView());
}

TEST(NumberText, WritesIntegers) {
  EXPECT_EQ(Text(CQX_ByteString::FromInteger(-255, kIntegerSigned | kIntegerHex)), "-ff");
  // Without kIntegerSigned the number is taken as 32 unsigned bits: 2^32 - 255 = 4294967041, or
  // FFFFFF01.
  EXPECT_EQ(Text(CQX_ByteString::FromInteger(-255, kIntegerHex | kIntegerUpperCase)), "FFFFFF01");
  EXPECT_EQ(Text(CQX_ByteString::FromInteger(-255, 0)), "4294967041");
  EXPECT_EQ(Text(CQX_ByteString::FromInteger(INT32_MIN)), "-2147483648");
  // INT64_MIN takes 20 characters and the terminator one more.
  char buffer[21];
  EXPECT_STREQ(QxInt64ToText(INT64_MIN, buffer), "-9223372036854775808");
}

TEST(NumberText, WritesFloats) {
  const struct {
    int digits;
    float value;
    const char* text;
  } cases[] = {{0, 0.5f, "0.5"},
               {0, 12, "12"},
               {0, 123.456789f, "123.457"},
               {0, 12.34567f, "12.346"},
               {0, 1.234567f, "1.23457"},
               {0, 0.00001234f, "0.000012"},
               {0, 123456.7f, "123457"},
               {0, -1e-7f, "0"},
               {0, -3.25f, "-3.25"},
               {0, 3e9f, "2147483647"},
               {0, NAN, "0"},
               {0, -INFINITY, "-2147483647"},
               {2, 1.5f, "1.5"},
               {2, -0.004f, "0"},
               {2, 7, "7.0"},
               {2, -0.05f, "-0.05"},
               {2, 1.999f, "2.0"},
               {2, 3e9f, "3000000000.0"},
               {2, NAN, "0"},
               {2, 1e30f, "9223372036854775807.0"},
               {20, 0.99609375f, "0.99609376"}};
  for (const auto& c : cases) {
    const ScopedFractionDigits digits(c.digits);
    EXPECT_EQ(Text(CQX_ByteString::FromFloat(c.value)), c.text);
  }
  EXPECT_EQ(Text(CQX_ByteString::FromFloat(12, 1)), "12.0");
}

TEST(NumberText, KeepsFractionDigitsToOneThread) {
  const ScopedFractionDigits digits(2);
  // The new thread must see the default of 0 while this one holds 2.
  std::thread([] { EXPECT_EQ(QxGetFractionDigits(), 0); }).join();
}

TEST(NumberText, ReadsFloatsUpToTheFirstStranger) {
  // The first sign counts and further signs before the digits are skipped, so "+-3" is 3. A sign
  // later on, a second point or an exponent ends the number.
  const std::pair<const char*, float> cases[] = {{"-1.5", -1.5f},
                                                 {"--3", -3},
                                                 {"+-3", 3},
                                                 {".25", 0.25f},
                                                 {"4.", 4},
                                                 {"", 0},
                                                 {"-", 0},
                                                 {"12x3", 12},
                                                 {"1.5-2", 1.5f},
                                                 {"1.2.3", 1.2f},
                                                 {"1e5", 1},
                                                 {"0.1234567890123e5", 0.1234567890123f},
                                                 {"0.00000000000025", 2.5e-13f}};
  for (const auto& [text, value] : cases)
    EXPECT_FLOAT_EQ(QxByteTextToFloat(text), value) << text;
  // The view ends after the 1, so the two nines behind it must not be read.
  EXPECT_EQ(QxByteTextToFloat(CQX_ByteStringView("0.000000000000199", 15)), 1e-13f);
  // Too large a number gives the greatest float, not infinity.
  EXPECT_EQ(QxByteTextToFloat(std::string(60, '9') + ".123456789012"), std::numeric_limits<float>::max());
  EXPECT_EQ(CQX_WideString(QX_WIDE("-12.5pt")).ToFloat(), -12.5f);
}

TEST(NumberText, ReadsIntegers) {
  EXPECT_EQ(QxTextToInt("-42abc"), -42);
  EXPECT_EQ(QxTextToInt("+"), 0);
  // Keeps the low 32 bits: 4294967292 is 2^32 - 4, which reads as -4.
  EXPECT_EQ(QxTextToInt("4294967292"), -4);
  EXPECT_EQ(QxWideTextToInt(QX_WIDE("+7 8")), 7);
  EXPECT_EQ(QxTextToInt64("-9000000000"), -9000000000);
  EXPECT_EQ(QxParseNumber("9223372036854775807").integer, INT64_MAX);
  // The last of these wraps to a positive number.
  for (const char* text : {"9223372036854775808", "-99999999999999999999", "18446744073709551621"})
    EXPECT_EQ(QxParseNumber(text).integer, 0) << text;

  bool is_integer = false;
  int32_t value = -1;
  // Unlike QxTextToInt, this gives 0 for a number too large for the target; wrapping would give 1.
  QxParseNumber("4294967297", &is_integer, &value, sizeof value);
  EXPECT_TRUE(is_integer && value == 0);
  float real = 0;
  QxParseNumber("-.5", &is_integer, &real, sizeof real);
  EXPECT_TRUE(!is_integer && real == -0.5f);
}

template <class... Args>
std::string Formatted(const std::string& format, Args... arguments) {
  // The old text must be replaced, not appended to.
  CQX_ByteString text("old");
  text.Format(format.c_str(), arguments...);
  return Text(text);
}

void ExpectAsTheCLibrary(const std::string& format, auto value) {
  char expected[512];
  std::snprintf(expected, sizeof expected, format.c_str(), value);
  EXPECT_EQ(Formatted(format, value), expected) << format;
}

TEST(Formatter, AgreesWithTheCLibrary) {
  for (const std::string flags : {"%", "%-", "%0", "%+", "% ", "%#", "%+ 0", "%-#0"}) {
    for (const std::string field : {"", "1", "12", ".0", ".3", "12.5"}) {
      for (const char* type : {"d", "u", "o", "x", "X", "hd", "hhu"}) {
        // mingw's library, against the standard, gives unsigned numbers the blank too.
        if (flags.find(' ') != flags.npos && !std::string_view(type).ends_with('d'))
          continue;
        for (const int value : {1, 255, -70000, INT32_MIN})
          ExpectAsTheCLibrary(flags + field + type, value);
      }
      // Zero is a case of its own, since a precision of 0 then writes no digits at all.
      ExpectAsTheCLibrary(flags + field + "d", 0);
      ExpectAsTheCLibrary(flags + field + PRId64, INT64_MIN);
      for (const char* type : {"f", "e", "E", "g"}) {
        for (const double value : {0.0, 1.75, -123456.789, 0.00001234, 0x1p60})
          ExpectAsTheCLibrary(flags + field + type, value);
      }
    }
  }
  for (const char* format : {"%s|", "%8s|", "%-8s|", "%.2s|", "100%% %s"})
    ExpectAsTheCLibrary(format, "abc");
}

TEST(Formatter, TakesTextOfEitherKind) {
  // Plain %s follows the kind of the target and %S means the other kind, so their meanings swap
  // between the two calls. %hs is byte text and %ls wide text in both.
  EXPECT_EQ(Formatted("%s %hs %S %ls %c%C", "a", "b", QX_WIDE("c"), QX_WIDE("\u00E9"), 'e', 'f'), "a b c \xE9 ef");
  CQX_WideString text;
  text.Format(QX_WIDE("%s %ls %S %hs|%3c|%I64d"), QX_WIDE("\u4E00"), QX_WIDE("b"), "c", "\xE9", 0x3042, INT64_MAX);
  EXPECT_EQ(text, QX_WIDE("\u4E00 b c \u00E9|  \u3042|9223372036854775807"));
}

TEST(Formatter, SurvivesHostileFormats) {
  int untouched = 5;
  // %n writes nothing through its pointer but still uses up the argument, so the 7 reaches %d.
  EXPECT_EQ(Formatted("a%nb%d", &untouched, 7), "ab7");
  EXPECT_EQ(untouched, 5);
  // A refused width or precision replaces the whole result, including the "x" already passed.
  EXPECT_EQ(Formatted("x%*d", -5, 1), "Bad width");
  EXPECT_EQ(Formatted("%99999999999999d", 1), "Bad width");
  EXPECT_EQ(Formatted("%.*f", 200000, 1.0), "Bad precision");
  EXPECT_EQ(Formatted("%s%", static_cast<const char*>(nullptr)), "(null)");
  // 1e308 has 309 digits before the point. A precision of 131072 is still accepted, while the
  // 200000 above is not.
  EXPECT_EQ(Formatted("%.131072f", 1e308).size(), 309u + 1 + 131072);
  EXPECT_EQ(Formatted("%05f %a", -INFINITY, 1.5), " -inf 0x1.8p+0");
  const char unterminated[] = {'a', 'b'};
  // The precision also bounds the reading, so the missing terminator is never looked for.
  EXPECT_EQ(Formatted("%.2s", unterminated), "ab");
}

TEST(Formatter, AcceptsTheTargetAsAnArgument) {
  CQX_WideString text(QX_WIDE("<%s>"));
  // Format and argument both point into the buffer being replaced, so the result must be complete
  // before that buffer goes.
  text.Format(text.c_str(), text.c_str());
  // An empty format leaves the text alone.
  text.Format(QX_WIDE(""));
  EXPECT_EQ(text, QX_WIDE("<<%s>>"));
}

TEST(Formatter, CutsToABuffer) {
  char buffer[4];
  EXPECT_EQ(QxSnprintf(buffer, sizeof buffer, "%d", 123), 3);
  // Text that is cut gives -1, where the standard snprintf would return the full length of 4.
  EXPECT_EQ(QxSnprintf(buffer, sizeof buffer, "%d", 4567), -1);
  EXPECT_STREQ(buffer, "456");
}

}  // namespace
