/*
 * Drives the base scanline decoder through a tiny subclass whose log shows which rows were really
 * decoded, so the tests can tell rewinding, caching and pausing apart from the rows returned.
 */
#include "codec/scanline_decoder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/platform/pause.h"

namespace {

// Four rows of one byte each, the row's digit. The log has '<' for each rewind and the digit of each row decoded.
class LoggingDecoder : public CCodec_ScanlineDecoder {
 public:
  LoggingDecoder() : CCodec_ScanlineDecoder({1, 4, 1, 8}) { pitch_ = 1; }

  std::string Read(std::initializer_list<int> lines) {
    std::string rows;
    for (const int line : lines)
      rows += GetScanline(line).empty() ? '-' : GetScanline(line)[0];
    return rows;
  }

  std::string log;
  bool can_rewind = true;

 private:
  bool Rewind() override {
    log += '<';
    // One below '0', because ReadNextLine increments before it returns.
    digit_ = '0' - 1;
    return can_rewind;
  }

  std::span<const uint8_t> ReadNextLine() override {
    log += ++digit_;
    // The fifth read is logged as 4 but yields an empty span.
    return {&digit_, digit_ < '4' ? 1u : 0u};
  }

  uint8_t digit_ = 0;
};

TEST(ScanlineDecoder, RewindsOnlyToGoBack) {
  LoggingDecoder decoder;
  // Row 0 after row 2 forces the second rewind; negative rows leave no trace.
  EXPECT_EQ(decoder.Read({-1, 1, 1, 2, 0, 4, -1, -2}), "-1120---");
  EXPECT_EQ(decoder.log, "<012<01234");
  decoder.can_rewind = false;
  EXPECT_EQ(decoder.Read({0, 4}), "--");
}

TEST(ScanlineDecoder, CachesRowsOnceTheOutputSizeIsSet) {
  LoggingDecoder decoder;
  // Here nothing is cached, so going back to row 0 rewinds.
  decoder.SetOutputSize(1, 1, /*source_width=*/2, 4);
  EXPECT_EQ(decoder.Read({1, 0}), "10");
  EXPECT_EQ(decoder.log, "<01<0");

  LoggingDecoder caching;
  // Row 2 decodes 0 to 2, row 4 the rest; the others come from the cache.
  caching.SetOutputSize(-1, INT_MIN, 1, 4);
  EXPECT_EQ(caching.Read({2, 0, 4, 3, 1}), "20-31");
  EXPECT_EQ(caching.log, "<01234");
  caching.DropLineCache();
  EXPECT_EQ(caching.Read({1}), "1");
  EXPECT_EQ(caching.log, "<01234<01");
}

TEST(ScanlineDecoder, SkipsOneRowAtATimeWhenPaused) {
  LoggingDecoder decoder;
  CQX_Pause pause;
  EXPECT_FALSE(decoder.SkipToLine(0, &pause));
  // True means that rows remain to be skipped.
  EXPECT_TRUE(decoder.SkipToLine(3, &pause));
  EXPECT_EQ(decoder.log, "<0");
  EXPECT_FALSE(decoder.SkipToLine(3, nullptr));
  EXPECT_EQ(decoder.Read({3}), "3");
  EXPECT_EQ(decoder.log, "<0123");
}

}  // namespace
