/*
 * Checks the stream filters against outside tools: Ghostscript or qpdf decodes what we encode, and
 * we decode what Ghostscript encodes, so a mistake shared by our encoder and decoder still shows.
 * The fixture keeps a module registry and lends its modules to the tests by reference. Decode
 * takes a stream in one call, the row decoders are read through ReadRows, and DecodeInCrumbs
 * drives a streaming decoder with the smallest pieces. Short hand-made inputs then settle the
 * edges: limits, damage, padding and end marks.
 */
#include <gtest/gtest.h>

#include "codec/filters/ascii85_decoder.h"
#include "codec/filters/ascii85_module.h"
#include "codec/filters/ascii_hex_decoder.h"
#include "codec/filters/ascii_hex_module.h"
#include "codec/filters/basic_module.h"
#include "codec/filters/flate_decoder.h"
#include "codec/filters/flate_module.h"
#include "codec/filters/lzw_decoder.h"
#include "codec/filters/run_length_decoder.h"
#include "codec/filters/zlib_stream.h"
#include "codec/module_registry.h"
#include "core/io/memory_stream.h"
#include "tests/codec/decoding.h"

namespace {

using namespace test;

class Filters : public testing::Test {
 protected:
  // Turns a refusal into "(failed)", so one string comparison covers both outcomes. Empty output
  // stays "" and can be told from a failure.
  std::string Decode(bool lzw, std::span<const uint8_t> data, const PredictorParams& params = {},
                     bool early_change = true) {
    const std::optional<DecodedData> decoded = flate.DecodeFlateOrLzw(lzw, data, early_change, params, 0);
    return decoded ? AsText(decoded->bytes) : "(failed)";
  }

  // Must stay the first member: members are initialised in the order of their declaration, and the
  // references below are taken out of the registry.
  const std::unique_ptr<CCodec_ModuleRegistry> registry = CCodec_ModuleRegistry::Create();
  ICodec_FlateModule& flate = *registry->GetFlateModule();
  ICodec_BasicModule& basic = *registry->GetBasicModule();
  ICodec_ASCIIHexModule& hex = *registry->GetASCIIHexModule();
  ICodec_ASCII85Module& ascii85 = *registry->GetASCII85Module();
};

// Uses a syntax that PostScript and PDF share, so the same text serves as a Ghostscript filter's
// dictionary and as /DecodeParms in the file for qpdf.
std::string Dictionary(const PredictorParams& params) {
  return "<< /Predictor " + std::to_string(params.predictor) + " /Colors " + std::to_string(params.colors) +
         " /BitsPerComponent " + std::to_string(params.bits_per_component) + " /Columns " +
         std::to_string(params.columns) + " >>";
}

// Feeds one byte at a time into three bytes of room.
template <class Decoder>
std::string DecodeInCrumbs(Decoder decoder, const std::string& text) {
  // The decoder was passed by value, so this call works on its own copy.
  std::string result;
  std::span<const uint8_t> input = AsBytes(text);
  // Three bytes are fewer than the four of an ASCII85 group, so a decoder has to keep finished
  // output for the next call. Once the input is used up, the calls go on with an empty span to
  // drain that output.
  for (uint8_t room[3];;) {
    // Taking one byte from an empty span would be undefined, hence the minimum.
    const DecodeProgress progress = decoder.Decode(input.first(std::min<size_t>(input.size(), 1)), room);
    input = input.subspan(progress.consumed);
    result.append(room, room + progress.produced);
    // A call that only consumes or only produces is still progress; the loop ends when neither
    // happens. The text after the bar is input the decoder left alone, so one that reads past its
    // end mark gives a shorter rest.
    if (progress.consumed == 0 && progress.produced == 0)
      return decoder.HasEnded() ? result + "|" + AsText(input) : "(unfinished)";
  }
}

TEST_F(Filters, PredictorsGoBothWaysWithGhostscript) {
  constexpr int kRows = 12;
  // Eight predictors, three color counts and five depths make 120 sets. Predictor 2 drops nine of
  // them, which leaves 111 cases and 333 jobs.
  std::vector<PredictorParams> cases;
  std::vector<FilterJob> jobs;
  for (const int predictor : {1, 2, 10, 11, 12, 13, 14, 15}) {
    for (const int colors : {1, 3, 4}) {
      for (const int depth : {1, 2, 4, 8, 16}) {
        // Sub-byte TIFF differences are checked against qpdf below.
        if (predictor == 2 && depth < 8)
          continue;
        // The reference holds only until the next emplace_back, which may move the elements; it is
        // not used beyond this round.
        const PredictorParams& params = cases.emplace_back(PredictorParams{predictor, colors, depth, 37});
        const std::string image = MixedBytes(params.RowSize() * kRows);
        // Each case adds exactly three jobs in this order, so case i finds its results at 3i, 3i +
        // 1 and 3i + 2. The first two are for us to decode, and the third is our encoding for
        // Ghostscript to decode.
        jobs.push_back({Dictionary(params) + " /FlateEncode", image});
        jobs.push_back({Dictionary(params) + " /LZWEncode", image});
        jobs.push_back(
            {Dictionary(params) + " /FlateDecode", TextOr(flate.EncodeWithPredictor(AsBytes(image), params))});
      }
    }
  }
  const std::vector<std::string> results = RunGhostscriptFilters(jobs);
  for (size_t i = 0; i < cases.size(); ++i) {
    const PredictorParams& params = cases[i];
    SCOPED_TRACE(Dictionary(params));
    const std::string& image = jobs[3 * i].data;
    const std::span<const uint8_t> deflated = AsBytes(results[3 * i]);
    EXPECT_TRUE(Decode(false, deflated, params) == image);
    EXPECT_TRUE(Decode(true, AsBytes(results[3 * i + 1]), params) == image);
    EXPECT_TRUE(results[3 * i + 2] == image);

    // Image rows that are as long as the predictor's, shorter and longer; each read twice.
    for (const size_t pitch : {params.RowSize(), size_t{3}, params.RowSize() * 2}) {
      // Colors, depth and columns are zero in the predictor's parameters, so the decoder has to
      // take them from the image format.
      const auto rows = flate.CreateDecoder(deflated, {37, kRows, params.colors, params.bits_per_component},
                                            {params.predictor, 0, 0, 0}, pitch);
      // The division leaves no remainder: the image is 12 * RowSize() bytes, a multiple of 3 and
      // of twice the row. One-bit gray has rows of 5 bytes, 60 in all, read as 12, 20 or 6 rows.
      const int count = static_cast<int>(image.size() / pitch);
      // Stopping half-way makes the next read prove that the decoder can start over.
      EXPECT_TRUE(ReadRows(*rows, pitch, count / 2) == image.substr(0, count / 2 * pitch));
      EXPECT_TRUE(ReadRows(*rows, pitch, count) == image);
    }
  }
}

TEST_F(Filters, SubByteTiffDifferencesAreTakenPerComponent) {
  const ScratchFolder folder;
  for (const int colors : {1, 3}) {
    for (const int depth : {1, 2, 4}) {
      // Forty columns fill whole bytes at each of these depths, such as 5 bytes for one color of 1
      // bit, so rows have no padding bits to disagree about.
      const PredictorParams params = {2, colors, depth, 40};
      const std::string image = MixedBytes(params.RowSize() * 5);
      const std::string encoded = TextOr(flate.EncodeWithPredictor(AsBytes(image), params));
      const std::string pdf =
          "%PDF-1.4\n1 0 obj <</Type/Catalog/Pages 2 0 R>> endobj\n"
          "2 0 obj <</Type/Pages/Kids[]/Count 0>> endobj\n3 0 obj <</Filter/FlateDecode/DecodeParms" +
          Dictionary(params) + "/Length " + std::to_string(encoded.size()) + ">> stream\n" + encoded +
          "\nendstream endobj\ntrailer <</Root 1 0 R/Size 4>>\n";
      // The file has no cross-reference table, so qpdf has to find the objects by scanning. Only
      // its standard output is compared.
      EXPECT_EQ(RunTool({"qpdf", "--show-object=3", "--filtered-stream-data", folder.Write("a.pdf", pdf)}).out, image);
      EXPECT_EQ(Decode(false, AsBytes(encoded), params), image);
    }
  }
}

TEST_F(Filters, StreamsGoBothWaysWithGhostscriptInPiecesOfAnySize) {
  // Long enough to fill the LZW table and the run-length decoder's file buffer several times.
  const std::string data = MixedBytes(70001);
  const std::span<const uint8_t> bytes = AsBytes(data);
  // Results 0 to 5 are Ghostscript's encodings for us to decode; 6 to 9 are our own, which it has
  // decoded again.
  const std::vector<std::string> results = RunGhostscriptFilters({
      {"<< /EarlyChange 1 >> /LZWEncode", data},
      {"<< /EarlyChange 0 >> /LZWEncode", data},
      {"/FlateEncode", data},
      {"0 /RunLengthEncode", data},
      {"/ASCIIHexEncode", data},
      {"/ASCII85Encode", data},
      {"/RunLengthDecode", TextOr(basic.RunLengthEncode(bytes))},
      {"/ASCII85Decode", TextOr(basic.A85Encode(bytes))},
      {"/ASCII85Decode", TextOr(ascii85.Encode(bytes))},
      {"/ASCIIHexDecode", TextOr(hex.Encode(bytes, 1, 1, data.size()))},
  });
  for (size_t i = 6; i < results.size(); ++i)
    EXPECT_TRUE(results[i] == data) << i;

  EXPECT_TRUE(Decode(true, AsBytes(results[0])) == data);
  EXPECT_TRUE(Decode(true, AsBytes(results[1]), {}, /*early_change=*/false) == data);
  EXPECT_TRUE(TextOr(ascii85.Decode(AsBytes(results[5]))) == data);

  // The four extra bytes follow each stream's end mark and must come back unread.
  const std::string expected = data + "|rest";
  EXPECT_TRUE(DecodeInCrumbs(LzwDecoder(true), results[0] + "rest") == expected);
  EXPECT_TRUE(DecodeInCrumbs(FlateDecoder(), results[2] + "rest") == expected);
  EXPECT_TRUE(DecodeInCrumbs(RunLengthDecoder(), results[3] + "rest") == expected);
  EXPECT_TRUE(DecodeInCrumbs(AsciiHexDecoder(AsciiHexDecoder::OnStrayByte::End), results[4] + "rest") == expected);
  EXPECT_TRUE(DecodeInCrumbs(Ascii85Decoder(Ascii85Decoder::OnStrayByte::Skip), results[5] + "rest") == expected);

  // The 1000 rows of 70 bytes take 70000 of the 70001 bytes, so the stream holds one byte more
  // than the image.
  const ScanlineFormat format = {70, 1000, 1, 8};
  const ReleasePtr<IQX_FileRead> file = QxCreateMemoryReader(AsBytes(results[3]));
  for (const auto& rows :
       {basic.CreateRunLengthDecoderFromMemory(AsBytes(results[3]), format),
        basic.CreateRunLengthDecoder(*file, format), hex.CreateDecoder(AsBytes(results[4]), format, false)}) {
    // The second pass succeeds only if the decoder goes back to its first row.
    for (int pass = 0; pass < 2; ++pass)
      EXPECT_TRUE(ReadRows(*rows, 70, 1000) == data.substr(0, 70000));
  }
}

TEST_F(Filters, OutputLimitHoldsForFlateAndLzw) {
  const std::string data(1 << 20, 'x');
  const std::vector<std::string> encoded = RunGhostscriptFilters({{"/FlateEncode", data}, {"/LZWEncode", data}});
  for (const bool lzw : {false, true}) {
    // A negative limit means none, while 0 is a real limit that this data exceeds. The two middle
    // values sit one byte below the output size and right on it; 1 << 32 would become 0 if it were
    // cut to 32 bits.
    for (const int64_t limit : {int64_t{-1}, int64_t{0}, int64_t{(1 << 20) - 1}, int64_t{1 << 20}, int64_t{1} << 32}) {
      flate.SetOutputLimit(limit);
      const bool fits = limit < 0 || limit >= 1 << 20;
      // The flag doubles as the index: Flate is result 0 and LZW result 1. Output over the limit
      // fails as a whole and is not cut short.
      EXPECT_TRUE(Decode(lzw, AsBytes(encoded[lzw])) == (fits ? data : "(failed)")) << lzw << " " << limit;
    }
  }
  // The limit is on what the predictor gives, without the tag byte before each row of PNG.
  for (const PredictorParams& params : {PredictorParams{2, 1, 8, 1024}, PredictorParams{12, 1, 8, 1024}}) {
    // With predictor 12 the inflated data is 1024 rows of 1025 bytes, 1049600 in all. That is over
    // the limit of 1048576, yet the decode must pass because the tags do not count.
    const std::string predicted = TextOr(flate.EncodeWithPredictor(AsBytes(data), params));
    for (const int64_t limit : {int64_t{(1 << 20) - 1}, int64_t{1 << 20}}) {
      flate.SetOutputLimit(limit);
      EXPECT_TRUE(Decode(false, AsBytes(predicted), params) == (limit >= 1 << 20 ? data : "(failed)"))
          << params.predictor << " " << limit;
    }
  }
}

// Content is deflated as it is written, and must come out as the writer's deflate of it whole would.
TEST_F(Filters, FlateWriterInPartsMatchesOneDeflate) {
  const std::string data = MixedBytes(300000) + std::string(100000, 'q');
  const std::string whole = TextOr(flate.Encode(AsBytes(data)));
  // Parts of 65536 bytes leave a last one of 6784 bytes, and parts of 4093 a last one of 2979. The
  // step uses the same minimum as the write, so the loop ends exactly at the end of the data.
  for (const size_t part : {size_t{1} << 16, size_t{1}, size_t{4093}, data.size()}) {
    FlateWriter writer;
    const std::span<const uint8_t> bytes = AsBytes(data);
    for (size_t at = 0; at < bytes.size(); at += std::min(part, bytes.size() - at))
      ASSERT_TRUE(writer.Write(bytes.subspan(at, std::min(part, bytes.size() - at)))) << part;
    // An empty write must succeed and leave the stream as it was; above all it must not end it.
    ASSERT_TRUE(writer.Write({}));
    const std::optional<HeapBytes> deflated = writer.Finish();
    ASSERT_TRUE(deflated) << part;
    EXPECT_TRUE(std::string(deflated->begin(), deflated->end()) == whole) << part;
  }
  // A writer that got no data still has to finish with a valid stream, one that decodes to nothing
  // and does not fail.
  FlateWriter empty;
  const std::optional<HeapBytes> nothing = empty.Finish();
  ASSERT_TRUE(nothing);
  EXPECT_EQ(Decode(false, nothing->Span()), "");
}

TEST_F(Filters, DamagedFlateYieldsWhatWasDecoded) {
  const std::string data = MixedBytes(5000);
  const std::string encoded = TextOr(flate.Encode(AsBytes(data)));
  // The cut takes away the end of the stream. Decode must still succeed with a prefix of the data,
  // and one long enough to show that real decoding took place.
  const std::span<const uint8_t> half = AsBytes(encoded).first(encoded.size() / 2);
  const std::string decoded = Decode(false, half);
  EXPECT_GT(decoded.size(), 1000u);
  EXPECT_TRUE(data.starts_with(decoded));
  // The row decoder fills what it could not decode with zeros, so the full 50 rows can be read.
  EXPECT_TRUE(ReadRows(*flate.CreateDecoder(half, {100, 50, 1, 8}, {}), 100, 50) ==
              decoded + std::string(5000 - decoded.size(), '\0'));

  // The count of consumed bytes stops at the end of the zlib stream and leaves out the four that
  // follow.
  EXPECT_EQ(flate.DecodeFlateOrLzw(false, AsBytes(encoded + "rest"), true, {}, 0)->consumed, encoded.size());
  EXPECT_EQ(ToHex(*flate.Encode({})), "789c030000000001");
}

TEST_F(Filters, LzwEdges) {
  // ISO 32000-1, 7.4.4.2.
  EXPECT_EQ(Decode(true, FromHex("80 0B 60 50 22 0C 0C 85 01")), "-----A---B");
  // Without the last byte the 9-bit end code is incomplete. The output is the same, so a missing
  // end code is tolerated.
  EXPECT_EQ(Decode(true, FromHex("80 0B 60 50 22 0C 0C 85")), "-----A---B");
  // A clear code followed by the end code, and by a table code.
  EXPECT_EQ(Decode(true, FromHex("80 40 40")), "(failed)");
  // LZW data that yields no bytes counts as a failure, unlike an empty Flate stream.
  EXPECT_EQ(Decode(true, FromHex("80 40 80")), "(failed)");
}

TEST_F(Filters, PredictorEdges) {
  // The first byte of each row is its PNG tag. Tag 7 is no PNG filter, and its row is taken as it
  // stands; tag 2 adds the row above, 010203 + 010101 = 020304; tag 1 adds the byte to the left,
  // so 05 05 becomes 05 0a. The last row is a byte short and still comes out.
  const std::optional<HeapBytes> rows = flate.Encode(FromHex("07 010203  02 010101  01 0505"));
  EXPECT_EQ(ToHex(AsBytes(Decode(false, *rows, {15, 1, 8, 3}))), "010203020304050a");
  // The first set multiplies to a plausible 24 bits a row, so each value needs its own check. The
  // others ask for 2^32 bits, and for eight times INT32_MAX, which do not fit in 32 bits.
  for (const PredictorParams& params : {PredictorParams{12, -1, -8, 3}, {2, 65536, 1, 65536}, {12, 1, 8, INT32_MAX}}) {
    EXPECT_EQ(Decode(false, *rows, params), "(failed)");
    EXPECT_FALSE(flate.EncodeWithPredictor(*rows, params));
    EXPECT_FALSE(flate.CreateDecoder(*rows, {3, 3, 1, 8}, params));
  }
  // A row of 2^28 columns with 4 components of 8 bits would be 2^33 bits.
  EXPECT_FALSE(flate.CreateDecoder(*rows, {1 << 28, 1, 4, 8}, {}));
}

TEST_F(Filters, AsciiHexRows) {
  // A stray character is skipped and > ends the data. A lone last digit counts as the high half of
  // a byte, so C gives c0, and a row that was begun is filled up with ff.
  const struct {
    const char* text;
    const char* rows;
  } cases[] = {{"4a ?4B>41", "4a4b"}, {"ABC>", "abc0"}, {"0102A>", "0102a0ff"}, {"0102A", "0102a0ff"}, {">", ""}};
  for (const auto& [text, rows] : cases)
    EXPECT_EQ(ToHex(AsBytes(ReadRows(*hex.CreateDecoder(AsBytes(text), {2, 5, 1, 8}, false), 2, 5))), rows) << text;
  // Two bytes are taken from each of two rows that lie three bytes apart, so 0c and 1c are left
  // out. With three bytes there is no second row, and the call is refused.
  EXPECT_EQ(TextOr(hex.Encode(FromHex("0a0b0c 1a1b1c"), 2, 2, 3)), "0A0B1A1B>");
  EXPECT_FALSE(hex.Encode(FromHex("0a0b0c"), 2, 2, 3));
}

TEST_F(Filters, Ascii85Edges) {
  using enum Ascii85Decoder::OnStrayByte;
  // A null in the strict column means that the module's Decode must refuse the text. The other
  // columns are what the streaming decoder gives when a stray byte is skipped or ends the data:
  // "z{z~>" yields both groups, or just the first.
  const struct {
    const char* text;
    const char* strict;
    const char* skipping;
    const char* ending;
  } cases[] = {
      {"z~>", "00000000", "00000000", "00000000"},
      {"r\nr ~ >", "ff", "ff", "ff"},
      {"~>", nullptr, "", ""},
      {"rrz~>", nullptr, "ff", "00000000"},
      {"zrr", "00000000", "00000000ff", "00000000ff"},
      {"z{z~>", nullptr, "0000000000000000", "00000000"},
      {"z~z>", nullptr, "00000000", "00000000"},
  };
  for (const auto& [text, strict, skipping, ending] : cases) {
    const std::optional<HeapBytes> decoded = ascii85.Decode(AsBytes(text));
    EXPECT_EQ(decoded ? ToHex(*decoded) : "(failed)", strict ? strict : "(failed)") << text;
    Ascii85Decoder skipper(Skip), ender(End);
    EXPECT_EQ(ToHex(DecodeAll(skipper, AsBytes(text), 0)->bytes), skipping) << text;
    EXPECT_EQ(ToHex(DecodeAll(ender, AsBytes(text), 0)->bytes), ending) << text;
  }
  // This encoder writes z for the first group of zeros but spells out the last one.
  EXPECT_EQ(TextOr(ascii85.Encode(FromHex("00000000 00000000"))), "z!!!!!~>");
  // The value 2 is the fifth digit, and digits count from '!', so it is written as '#'.
  EXPECT_EQ(TextOr(basic.A85Encode(FromHex("00000002 00000000"))), "!!!!#z~>");
  // The line breaks after 75 characters, and the one byte left over takes two digits.
  EXPECT_EQ(TextOr(basic.A85Encode(std::vector<uint8_t>(75 * 4 + 1))), std::string(75, 'z') + "\r\n!!~>");
}

TEST_F(Filters, RunLengthEdges) {
  // A run of n bytes is coded as 257 - n, so three are fe; n separate bytes are coded as n - 1; 80
  // ends the data.
  EXPECT_EQ(ToHex(*basic.RunLengthEncode(FromHex("01 02 02 02 03"))), "0001fe02000380");
  EXPECT_EQ(ToHex(*basic.RunLengthEncode(FromHex("01 02 02 03 04 04 05 06"))), "0001ff020003ff0401050680");
  // A run holds 128 bytes at most, coded as 81, so the 129th byte needs an entry of its own.
  EXPECT_EQ(ToHex(*basic.RunLengthEncode(std::vector<uint8_t>(129, 7))), "8107000780");

  // The run gives three bytes of 41, 80 ends the data, and 99 lies beyond it. Two rows of two
  // bytes need four and are refused at creation; 65536 * 65536 bytes would overflow 32 bits.
  const std::vector<uint8_t> runs = FromHex("fe 41 80 99");
  EXPECT_FALSE(basic.CreateRunLengthDecoderFromMemory(runs, {2, 2, 1, 8}));
  EXPECT_FALSE(basic.CreateRunLengthDecoderFromMemory(runs, {65536, 65536, 1, 8}));
  const auto rows = basic.CreateRunLengthDecoderFromMemory(runs, {2, 1, 1, 8});
  // Reading goes on past the one row of the format: the third byte is filled up to a row with a
  // zero, and then there are no more rows.
  EXPECT_EQ(ToHex(AsBytes(ReadRows(*rows, 2, 5))), "41414100");
  EXPECT_EQ(rows->GetConsumedBytes(), 3u);
}

}  // namespace
