/*
 * Checks the two ways of decoding a stream: VUZE_StreamReader, which loads the whole, and
 * VUZE_StreamFilter, which gives it piece by piece. Most input comes from outside encoders,
 * Ghostscript and cjpeg, so the decoders are not measured against their own counterparts. The
 * fixture adds each stream to one document and both ways must agree on the text or on failure. The
 * later tests turn to limits: damaged parameters, size bounds and data that expands enormously.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec/filters/fax_module.h"
#include "document/filters/stream_filter.h"
#include "document/objects/stream_reader.h"
#include "tests/document/pdf_files.h"
#include "tests/support/picture.h"

namespace {

using namespace test;

std::string Sample(size_t size) {
  // The fixed seed repeats the same data from run to run. About one step in seven appends a run of
  // up to 299 equal bytes, which gives the run-length and LZW coders something to shorten.
  std::mt19937 random(1);
  std::string text;
  while (text.size() < size)
    text.append(random() % 7 == 0 ? random() % 300 : 1, static_cast<char>(random()));
  return text.substr(0, size);
}

std::string Deflated(const std::string& text) {
  return AsText(*PDF_FlateEncode(AsBytes(text)));
}

std::string ReadPiecewise(const VUZE_Stream& stream, size_t piece_size) {
  const auto filter = VUZE_StreamFilter::Create(stream);
  std::string text;
  std::vector<uint8_t> piece(piece_size);
  while (const size_t count = filter->ReadBlock(piece))
    text.append(piece.begin(), piece.begin() + count);
  // Failure is asked for only after the last block, and then what came before it is thrown away.
  return filter->HasFailed() ? "(failed)" : text;
}

// Encodes with Ghostscript's filters, the last named first.
std::string EncodedByGhostscript(const std::string& text, const std::string& filters) {
  const ScratchFolder folder;
  // Closing the outermost filter writes its end of data. The CloseTarget entries of the callers
  // carry the closing on to the filters beneath it and to the file.
  ToolOutput({"gs", "-q", "-dNODISPLAY", "-dNOSAFER", "-dBATCH", "-c",
              "/in (" + folder.Write("in", text) + ") (r) file def /out (" + folder.Path("out") + ") (w) file " +
                  filters + " def { in read { out exch write } { exit } ifelse } loop out closefile"});
  return folder.Read("out");
}

class PdfFilters : public testing::Test {
 protected:
  // The document keeps the stream, so the reference outlives this call and holds as long as the
  // fixture does.
  const VUZE_Stream& Stream(const std::string& entries, const std::string& data) {
    return *pdf_.Add(StreamObject(entries, data))->AsStream();
  }

  TestPdf pdf_;
};

TEST_F(PdfFilters, WholeAndPiecewiseDecodingAgreeWithTheEncoder) {
  // 72000 bytes fill whole rows for both predictors: 480 rows of 3 * 50 = 150 bytes, and 8000 rows
  // of 6 * 3 * 4 bits = 9 bytes. Nothing is left over that an encoder would have to pad.
  const std::string text = Sample(72000);
  const auto encoder = [](const std::string& name, const std::string& params = "") {
    // RunLengthEncode takes a record size after its dictionary, and 0 means no records.
    return "<< /CloseTarget true " + params + (name == "RunLength" ? " >> 0 /" : " >> /") + name + "Encode filter ";
  };
  const std::string png = "/Predictor 15 /Colors 3 /Columns 50";
  const std::string tiff = "/Predictor 2 /BitsPerComponent 4 /Colors 3 /Columns 6";
  // The encoders stand in the order of the /Filter names, since the first one writes to the file
  // and is the first to be undone. Crypt has no encoder here because without parameters it changes
  // nothing.
  const std::pair<std::string, std::string> cases[] = {
      {"/Filter /RL", encoder("RunLength")},
      {"/Filter [/Crypt /AHx /Fl]", encoder("ASCIIHex") + encoder("Flate")},
      {"/Filter [/ASCII85Decode /LZWDecode /RunLengthDecode]",
       encoder("ASCII85") + encoder("LZW") + encoder("RunLength")},
      {"/Filter /LZW /DecodeParms << /EarlyChange 0 >>", encoder("LZW", "/EarlyChange 0")},
      {"/Filter [/A85 /FlateDecode] /DecodeParms [null <<" + png + ">>]", encoder("ASCII85") + encoder("Flate", png)},
      {"/Filter /FlateDecode /DecodeParms <<" + tiff + ">>", encoder("Flate", tiff)},
  };
  for (const auto& [entries, encoders] : cases) {
    // The trailing bytes lie after the end of data and must not reach the text.
    const VUZE_Stream& stream = Stream(entries, EncodedByGhostscript(text, encoders) + "trailing bytes");
    EXPECT_TRUE(StreamText(&stream) == text) << entries;
    // The sizes run from single bytes to more than the whole text in one call.
    for (const size_t size : {1, 7, 4099, 20481, 100003})
      EXPECT_TRUE(ReadPiecewise(stream, size) == text) << entries << size;
  }
}

TEST_F(PdfFilters, DataThatIsCutShortGivesWhatItHas) {
  // A lone hex digit counts as if a 0 followed: 6 gives 0x60, the backquote. The last group of
  // four base-85 digits gives three bytes. In the cut second row, 1 is added to the A above it and
  // gives B.
  const std::tuple<const char*, std::string, const char*> cases[] = {
      {"/Filter /AHx", "486", "H`"},
      {"/Filter /A85", "87cURD]i,\"Ebo7", "Hello World"},
      {"/Filter /Fl /DecodeParms << /Predictor 12 /Columns 2 >>", Deflated("\2AB\2\1"), "ABB"},
      {"/Filter /Fl", "", ""}};
  for (const auto& [entries, data, text] : cases) {
    EXPECT_EQ(StreamText(&Stream(entries, data)), text);
    EXPECT_EQ(ReadPiecewise(Stream(entries, data), 2), text);
  }
}

TEST_F(PdfFilters, ParametersOfAnotherShapeThanTheFiltersArePassedOver) {
  // Two rows, each led by tag 2, which adds the byte above: AB, then A + 1 and B + 1, which is BC.
  // Parameters apply when both entries are single or both are arrays; otherwise the rows come out
  // with their tags.
  const std::string rows = Deflated("\2AB\2\1\1");
  const std::pair<const char*, std::string> cases[] = {
      {"/Filter /Fl /DecodeParms << /Predictor 12 /Columns 2 >>", "ABBC"},
      {"/Filter [/Fl] /DecodeParms [<< /Predictor 12 /Columns 2 >>]", "ABBC"},
      {"/Filter /Fl /DecodeParms [<< /Predictor 12 /Columns 2 >>]", "\2AB\2\1\1"},
      {"/Filter [/Fl] /DecodeParms << /Predictor 12 /Columns 2 >>", "\2AB\2\1\1"},
  };
  for (const auto& [entries, text] : cases)
    EXPECT_EQ(StreamText(&Stream(entries, rows)), text) << entries;
}

TEST_F(PdfFilters, ImageFiltersAreHandedBackWholeAndDecodedPiecewise) {
  // The same 192000 bytes serve as 3000 fax rows of 512 pixels, 64 bytes each, and as a grey
  // picture of 400 by 480.
  const std::string rows = Sample(64 * 3000);
  const std::string fax =
      EncodedByGhostscript(rows, "<< /CloseTarget true /K -1 /Columns 512 >> /CCITTFaxEncode filter");
  const VUZE_Stream& fax_stream =
      Stream("/Filter [/AHx /CCF] /DecodeParms [null << /K -1 /Columns 512 >>]", ToHex(AsBytes(fax)));
  VUZE_StreamReader reader;
  ASSERT_TRUE(reader.LoadAllData(&fax_stream));
  // The reader undoes the hex digits and stops before the image filter, which it names in full
  // with the parameters from the second place. The filter below decodes all the way.
  EXPECT_EQ(reader.GetImageFilter(), "CCITTFaxDecode");
  EXPECT_TRUE(AsText(reader.Span()) == fax);
  const auto decoder = PDF_CreateFaxDecoder(reader.Span(), 512, 3000, 1, reader.GetImageParams());
  EXPECT_EQ(AsText(decoder->GetScanline(2999).first(64)), rows.substr(64 * 2999));
  EXPECT_TRUE(ReadPiecewise(fax_stream, 333) == rows);

  for (const char* coding : {"-baseline", "-progressive"}) {
    const std::string jpeg = ToolOutput({"cjpeg", "-quality", "100", coding}, "P5 400 480 255\n" + rows);
    // JPEG loses detail even at this quality, so the measure is djpeg's output and not the rows.
    const Picture picture = ParsePicture(ToolOutput({"djpeg"}, jpeg));
    EXPECT_TRUE(ReadPiecewise(Stream("/Filter /DCT", jpeg), 333) == AsText(picture.samples)) << coding;
  }

  // Loaded as an image, the data keeps its run-length coding too: AB is what the hex digits give.
  ASSERT_TRUE(reader.LoadAllData(&Stream("/Filter [/AHx /RL]", "4142>"), false, 0, /*image=*/true));
  EXPECT_EQ(reader.GetImageFilter(), "RunLengthDecode");
  EXPECT_EQ(AsText(reader.Span()), "AB");
}

TEST_F(PdfFilters, UnusableParametersAndOversizedResultsFail) {
  // A filter must be a name, and 65536 * 65536 samples in a row go beyond 32 bits.
  for (const char* entries :
       {"/Filter 3", "/Filter /Fl /DecodeParms << /Predictor 12 /Colors 65536 /Columns 65536 >>"}) {
    EXPECT_EQ(StreamText(&Stream(entries, Deflated("text"))), "(unreadable)");
    EXPECT_EQ(ReadPiecewise(Stream(entries, Deflated("text")), 9), "(failed)");
  }
  EXPECT_EQ(ReadPiecewise(Stream("/Filter /CCF /DecodeParms << /Columns 2147483647 >>", "x"), 9), "(failed)");
  // Beyond PNG's predictors, which viewers read apart.
  EXPECT_EQ(StreamText(&Stream("/Filter /Fl /DecodeParms << /Predictor 16 /Columns 2 >>", Deflated("\2AB\2\1\1"))),
            "(unreadable)");
  // A length byte of 0x81 repeats the next byte 257 - 129 = 128 times, so these 327680 bytes stand
  // for 20 MiB.
  EXPECT_FALSE(PDF_RunLengthDecode(AsBytes(std::string(2 * (20 << 20) / 128, '\x81'))));

  const std::string text(5000, 'x');
  for (const std::string name : {"Flate", "LZW"}) {
    const VUZE_Stream& stream =
        Stream("/Filter /" + name + "Decode",
               EncodedByGhostscript(text, "<< /CloseTarget true >> /" + name + "Encode filter"));
    VUZE_StreamReader limited;
    // One byte less than the text needs.
    limited.SetSizeLimit(4999);
    EXPECT_FALSE(limited.LoadAllData(&stream)) << name;
    // After the failure the reader holds the data as stored, not a part of the text.
    EXPECT_EQ(limited.GetSize(), stream.GetMemoryData().size());
    EXPECT_EQ(StreamText(&stream), text);
  }
}

// The limit holds for what the last filter gives: what a filter before it gives, run-length data here, may take more.
TEST_F(PdfFilters, TheSizeLimitHoldsForWhatTheLastFilterGives) {
  std::string text, runs;
  for (int i = 0; i < 5000; ++i)
    text += static_cast<char>(i * 7 % 251);
  for (size_t i = 0; i < text.size(); i += 128)
    runs += static_cast<char>(std::min<size_t>(128, text.size() - i) - 1) + text.substr(i, 128);
  // With 40 length bytes and this end mark the run-length data takes 5041 bytes, more than either
  // limit below, yet at 5000 the load must succeed.
  runs += '\x80';
  const VUZE_Stream& stream = Stream("/Filter [/AHx /RL]", ToHex(AsBytes(runs)) + ">");
  for (const int64_t limit : {4999, 5000}) {
    VUZE_StreamReader limited;
    limited.SetSizeLimit(limit);
    EXPECT_EQ(limited.LoadAllData(&stream) && AsText(limited.Span()) == text, limit == 5000) << limit;
  }
}

TEST_F(PdfFilters, APieceOfAHugeStreamCostsLittle) {
  // Each pair of 0x81 bytes again gives 128 of them, so a run-length filter multiplies the size by
  // 64. Three of them turn 8 MiB into 2 TiB, which can only be read in pieces.
  const std::string data = Deflated(Deflated(std::string(8 << 20, '\x81')));
  const auto filter = VUZE_StreamFilter::Create(Stream("/Filter [/Fl /Fl /RL /RL /RL]", data));
  std::vector<uint8_t> piece(100000);
  EXPECT_EQ(filter->ReadBlock(piece), piece.size());
  EXPECT_EQ(piece.back(), 0x81);
}

}  // namespace
