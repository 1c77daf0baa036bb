// The promise of the page layer: what is parsed and written back looks the same and says the same to other programs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "content/page/generator/content_generator.h"
#include "content/page/objects/form_object.h"
#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/picture.h"
#include "tests/support/test_page.h"
#include "tests/support/tool.h"

namespace {

struct Word {
  std::string text;
  double x = 0;
  double y = 0;
};

std::vector<Word> WordsOf(const std::string& path) {
  std::vector<Word> words;
  std::istringstream lines(test::ToolOutput({"pdftotext", "-bbox", path, "-"}));
  for (std::string line; std::getline(lines, line);) {
    const auto number = [&line](const char* key) { return std::stod(line.substr(line.find(key) + 6)); };
    if (line.find("<word ") != std::string::npos)
      words.push_back({line.substr(line.find('>')), number("xMax="), number("yMin=")});
  }
  return words;
}

// In any order: the reading order of words on one baseline hangs on the last bit of their positions.
void ExpectSameWords(const std::vector<Word>& expected, std::vector<Word> actual) {
  ASSERT_EQ(actual.size(), expected.size());
  for (const Word& word : expected) {
    const auto match = std::ranges::find_if(actual, [&word](const Word& other) {
      return other.text == word.text && std::abs(other.x - word.x) < 0.01 && std::abs(other.y - word.y) < 0.01;
    });
    ASSERT_NE(match, actual.end()) << word.text << " at " << word.x << ", " << word.y;
    actual.erase(match);
  }
}

void ExpectSamePages(const std::vector<test::Picture>& expected, const std::vector<test::Picture>& actual) {
  ASSERT_EQ(actual.size(), expected.size());
  // An edge that lies exactly between two of a pixel's samples may fall to either side.
  constexpr int kFineSample = 17;
  constexpr int kCoarseSample = 64;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_LE(test::CountDifferentPixels(expected[i], actual[i], kCoarseSample), 2u) << "page " << i + 1;
    EXPECT_LE(test::CountDifferentPixels(expected[i], actual[i], kFineSample), 100u) << "page " << i + 1;
  }
}

size_t QpdfWarnings(const std::string& path) {
  return std::ranges::count(test::RunTool({"qpdf", "--check", path}).err, '\n');
}

void ExpectSameDocuments(const std::string& original, const std::vector<std::string>& rewritten) {
  const auto by_mutool = test::RenderWithMutool(original);
  const auto by_poppler = test::RenderWithPoppler(original);
  const std::vector<Word> words = WordsOf(original);
  for (const std::string& path : rewritten) {
    SCOPED_TRACE(path);
    ExpectSamePages(by_mutool, test::RenderWithMutool(path));
    ExpectSamePages(by_poppler, test::RenderWithPoppler(path));
    ExpectSameWords(words, WordsOf(path));
  }
  EXPECT_LE(QpdfWarnings(rewritten.back()), QpdfWarnings(original));
}

// The corpus is dealt out among a few tests, which can run side by side.
constexpr size_t kCorpusShares = 6;
class CorpusRoundTrip : public testing::TestWithParam<size_t> {};

TEST_P(CorpusRoundTrip, SurvivesTwoPasses) {
  SKIP_WITHOUT_CORPUS();
  const std::vector<std::string> files = test::CorpusFiles("pages", ".pdf");
  for (size_t i = GetParam(); i < files.size(); i += kCorpusShares) {
    SCOPED_TRACE(files[i]);
    const test::ScratchFolder folder;
    const std::string probe = test::ProgramPath("halvane-probe");
    test::ToolOutput({probe, "regenerate", files[i], folder.Path("once.pdf")});
    test::ToolOutput({probe, "regenerate", folder.Path("once.pdf"), folder.Path("twice.pdf")});
    ExpectSameDocuments(files[i], {folder.Path("once.pdf"), folder.Path("twice.pdf")});
  }
}

INSTANTIATE_TEST_SUITE_P(Pages, CorpusRoundTrip, testing::Range<size_t>(0, kCorpusShares));

struct Stream {
  const char* name;
  std::string content;
  // That of /Fm.
  std::string form = {};
};

void PrintTo(const Stream& stream, std::ostream* out) {
  *out << stream.name;
}

const std::string kText = "BT /F1 40 Tf 50 300 Td ";
const std::string kSquare = " 40 280 150 150 re f ";

const Stream kStreams[] = {
    {"WrongOperandCounts", "0 0 0 0 rg 1 2 3 m 4 5 6 l n" + kSquare},
    {"SmallMatrixAfterClip", "10 10 m 600 20 l 300 700 l W n 0.004 0 0 0.004 0 0 cm 50000 20000 30000 30000 re f"},
    {"ScaledDrawing", "40000 0 0 40000 -39900 -39900 cm 1.00013 1.00027 m 1.00931 1.00113 l 1.00447 1.00873 l f"},
    {"PathFromFarAway", "-30000000 -30000000 m 100.3 200.7 l 400.9 200.7 l f"},
    {"PaintedClips",
     "q 50 50 200 200 re W f q 1 0 0 rg 100 100 300 300 re W f 0 1 0 rg 0 0 120 120 re f Q "
     "0 0 1 rg 0 200 600 20 re f Q" +
         kSquare},
    {"DashedRectangles",
     "8 w [30 20] 0 d 50 50 m 50 250 l 200 250 l 200 50 l h S 300 50 m 400 50 l 400 150 l 300 150 l "
     "300 50 l S 500 500 -99 -77 re S"},
    {"InlineImageSpaces",
     "99 0 0 99 50 50 cm BI /W 2 /H 1 /BPC 8 /CS /Pal ID \x01\x02 EI 1 0 0 1 2 0 cm "
     "BI /W 200 /H 99 /BPC 8 /CS /G ID " +
         std::string(9900, 'a') + std::string(9900, '!') + " EI"},
    {"SoftMaskMatrices",
     "q 1 0 0 1 60 290 cm /Mask gs 1 0 0 1 -60 -290 cm /Half gs" + kSquare + kText +
         "(Masked) Tj ET Q q 2 0 0 2 0 200 cm /Mask gs 0 0 99 99 re f 1 0 0 1 99 0 cm /Mask gs 0 0 99 99 re f Q"},
    {"UprightAfterATurnedSoftMask",
     "q 0.744 0.141 0.07 1.029 9 9 cm /Mask gs 0 0 99 99 re f Q 201.7 386.5 301.2 361.7 re B"},
    {"ExtGStateWithDashes",
     "9 w q /Dashed gs 50 50 m 300 50 l S Q /Half gs 0 0 m 99 99 l S /Dashed gs [] 0 d 50 99 m 300 99 l S"},
    {"TextWhereABlockEnded", kText + "(AB) Tj ET BT 103.36 300 Td (CD) Tj ET"},
    // Bytes that make no whole code: the end of one cut short, and bytes that begin none.
    {"StrayBytesOfCidCodes",
     "BT /F4 30 Tf 50 500 Td (ODD) Tj <0041> Tj 0 -40 Td <004100> Tj <0041> Tj /F5 30 Tf 0 -40 "
     "Td <A041> Tj <41> Tj 0 -40 Td <4181> Tj <41> Tj 0 -40 Td <9F> Tj <41> Tj ET"},
    {"StrokedTextUnderSkew", "1 0.3 0.1 2 0 -300 cm 2 w 1 Tr " + kText + "(Skew) Tj 0 -40 Td 2 Tr (more) Tj ET"},
    {"FontSetByExtGState", "/Times gs BT 50 500 Td (Times) Tj ET"},
    {"BaselineOnAPixelBoundary",
     "BT /F1 16 Tf 20.6 TL 170 650 Td (a) Tj (b) ' (c) ' 1 0 0 1 72 546 Tm (d) Tj 1 0 0 1 392 410 Tm (e) Tj ET"},
    {"FractionalWidths", "BT /F2 40 Tf 50 300 Td (AAAAAAAA) Tj /Span BMC (AAAA) Tj EMC ET"},
    {"TextParameters",
     kText + "60 Tz 3 Tc 9 Tw 45 TL (a b) Tj 8 Ts (c d) ' 1 2 (e f) \" 0 1 -1 0 400 400 Tm [(g) 99 (h)] TJ ET"},
    {"TextClips",
     "q " + kText + "7 Tr (Clip) Tj ET 1 0 0 rg" + kSquare + "Q BT /F1 20 Tf 99 99 Td 7 Tr (hidden) Tj ET"},
    {"Type3TextClips",
     "q BT /F3 60 Tf 50 300 Td 7 Tr (AAA) Tj ET 1 0 0 rg 0 0 600 800 re f Q "
     "q BT /F3 60 Tf 50 100 Td 6 Tr (AA) Tj ET 0 0 1 rg 0 0 600 200 re f Q 0 1 0 rg 500 500 50 50 re f"},
    {"ClipModeEndsInsideABlock", kText + "5 Tr (XY) Tj 0 Tr (Z) Tj ET 0 0 1 rg 0 0 600 800 re f"},
    {"ClipModesInsideAClip", "q 60 0 400 800 re W n " + kText +
                                 "(A) Tj 7 Tr (B) Tj 0 Tr (C) Tj 4 Tr (D) Tj ET 0 0 1 rg 0 0 600 800 re f Q " + kText +
                                 "-200 0 Td 7 Tr (Un) Tj 0 Tr (used) Tj ET"},
    {"LayerAroundBadProperties", "/OC /Off BDC /X /Bad BDC EMC" + kSquare + "EMC 0 0 30 30 re f"},
    {"FormUnderASoftMask", "1 0 0 1 60 290 cm /Mask gs 1 0 0 1 -50 -280 cm /Fm Do", "0 0 1 rg" + kSquare},
    {"FormWithInheritedPattern", "/Pattern cs /P scn 1 0 0 1 13 7 cm /Fm Do",
     kSquare + "q 1 0 0 rg 0 0 50 50 re f Q 200 0 99 99 re f"},
    {"FormWithInheritedText", "/F1 30 Tf 50 Tz 40 TL 9 Ts /Half gs /Fm Do", "BT 50 300 Td (one) Tj (two) ' ET"},
    // poppler moves on over none of the missing font's text, its adjustments or a scale it is shown under.
    {"TextOfAMissingFont",
     kText + "(AB) Tj /F9 40 Tf [(XY) -2000 (Z)] TJ [-3000] TJ 50 Tz (W) Tj 100 Tz /F1 40 Tf (CD) Tj ET"},
    // Nor does it move to the next line there or take the spacing of a ".
    {"QuotesOfAMissingFont", kText + "(AB) Tj 45 TL /F9 40 Tf (XY) ' 5 3 (Z W) \" /F1 40 Tf (C D) Tj T* (E F) Tj ET"},
    {"AdjustmentsBeforeAnyFont", "BT 50 300 Td [-3000] TJ [(AB) -2000] TJ /F1 40 Tf (CD) Tj ET"},
    // mutool applies the clip of the text that clipped in a block at an operator that sets a colour, a line style or
    // the CTM, clips what it draws after that by it and gathers the clip anew; poppler draws all unclipped and gathers
    // on.
    {"DrawnWhereMutoolAppliedTheClipOfItsBlock",
     kText + "7 Tr (AB) Tj 1 0 0 rg 0 0 600 800 re f 0 -45 Td (CD) Tj 0 1 0 rg 60 200 300 40 re f 5 Tr (EF) Tj ET "
             "0 0 1 rg 0 0 600 800 re f"},
    {"ClippingTextAfterAColourInItsBlock",
     kText + "7 Tr (AB) Tj 1 0 0 rg 0 -45 Td (CD) Tj 3 w (EF) Tj ET 0 0 1 rg 0 0 600 800 re f"},
    {"DrawnInAClippingBlockInAColourSetBeforeIt",
     "1 0 0 rg " + kText + "7 Tr (AB) Tj 0 0 600 800 re f 0 -45 Td (CD) Tj ET 0 0 1 rg 0 0 600 800 re f"},
    // poppler takes the current point of a path in a text block as its text position, till the line moves.
    {"ClippingTextAfterAPathInItsBlock",
     "BT 7 Tr /F1 40 Tf 50 300 Td (AB) Tj 100 100 m 300 200 l S (CD) Tj ET 0 0 1 rg 0 0 600 800 re f"},
    {"TextAfterAPathInItsBlock",
     kText +
         "(AB) Tj 0 0 1 rg 100 100 m 300 200 l 300 100 l h f (CD) Tj [-500 (EF)] TJ 0 -45 Td (GH) Tj "
         "60 80 200 40 re S 2 0 0 1 0 0 cm (IJ) Tj ET BT /F1 30 Tf 100 600 m 300 700 400 500 200 650 c S (KL) Tj ET"},
    // mutool goes on after a form drawn in a text block by the text matrix and line that the form left, poppler by the
    // block's own, till a Tm; both restore the rest of the text state. (A cm before each form has mutool draw the text
    // before it as shown, not under the form's matrix.)
    {"TextAfterAFormInItsBlock",
     kText + "45 TL (AB) Tj 1 0 0 1 0 0 cm /Fm Do (CD) Tj [-500 (EF)] TJ 0 -45 Td (GH) Tj T* (IJ) Tj 1 0 0 1 0 0 cm "
             "/Fm Do (KL) ' 1 0 0 1 50 100 Tm (MN) Tj ET",
     "0 0 1 rg 0 0 20 20 re f BT 2 Tc 50 Tz 30 TL /F1 20 Tf 200 400 Td (x) Tj ET"},
    {"TextAfterAFormThatMovesTheLine",
     kText + "45 TL (AB) Tj q 1 0 0 1 30 -60 cm /Fm Do Q (CD) Tj T* (EF) Tj 1 0 0 1 0 0 cm /Fm Do (GH) Tj ET",
     "T* 100 -30 Td"},
    // A form may leave mutool a text matrix that turns or scales otherwise than the block's, which poppler keeps.
    {"TextAfterAFormThatTurnsTheTextMatrix",
     kText + "45 TL (AB) Tj 1 0 0 1 0 0 cm /Fm Do (CD) Tj [-500 (EF)] TJ 0 -45 Td (GH) Tj T* 5 Ts 150 Tz (IJ) Tj 0 Ts "
             "100 Tz 1 0 0 1 0 0 cm /Fm Do (KL) ' 1 0 0 1 50 100 Tm (MN) Tj ET",
     "q 1.2 0 0 1.2 10 0 cm BT 0.8 0.6 -0.6 0.8 200 500 Tm /F1 20 Tf (x) Tj ET Q"},
    // mutool draws the text of a block since the last cm or Q within a form drawn there, under its matrix and box.
    {"TextBeforeAFormInItsBlock",
     kText + "(AB) Tj [-500 (CD)] TJ 150 Tz /Fm Do 100 Tz (EF) Tj 0 -45 Td 2 Tc (GH) Tj /Fm Do ET",
     "0 0 1 rg 0 0 20 20 re f BT /F1 20 Tf 60 30 Td (x) Tj ET"},
    {"TextAfterAFormThatScalesTheTextMatrix",
     kText + "45 TL (AB) Tj 1 0 0 1 0 0 cm /Fm Do (CD) ' 1 0 0 1 0 0 cm /Fm Do (EF) Tj ET",
     "0.5 0 0 0.75 100 500 Tm (x) Tj"},
    // Before any font, as after a Q that took the font away, it moves and sets nothing either; an empty string in the
    // missing font too.
    // poppler keeps its own spacing over a " that it skips, and takes each Tc or Tw after it.
    {"SpacingOverSkippedQuotes",
     "BT 45 TL 50 300 Td 2 Tc 4 Tw 5 3 (AB) \" 1 7 (C D) \" /F1 40 Tf 0 Tc (E F) Tj T* (G H) Tj /F9 40 Tf 3 Tc 6 Tw "
     "2 1 (X) \" /F1 40 Tf 0 Tc (I J) Tj ET"},
    // A Tc or Tw after such a " that sets again what the " set for mutool sets it for poppler.
    {"SpacingSetAgainOverSkippedQuotes",
     "BT 45 TL 50 300 Td /F9 40 Tf 3 Tc 6 Tw 2 1 (X) \" 1 Tc /F1 40 Tf (I J) Tj T* 2 Tw (K L) Tj /F9 40 Tf 0 1 (Y) "
     "\" 6 Tw 1 Tc /F1 40 Tf (M N) Tj ET BT /F9 40 Tf 50 150 Td 4 4 (Z) \" ET BT /F1 40 Tf 50 100 Td 4 Tc (O P) Tj ET"},
    // poppler stops the page, or the form, at an operator with fewer operands than it takes; mutool takes zeros for
    // those missing and goes on.
    {"TooFewOperandsOfAStateOperator",
     "1 0 0 rg" + kSquare + "20 w 2 J J 0 0 1 RG 50 500 m 400 500 l S 0 1 0 rg 300 300 99 99 re f"},
    {"TooFewOperandsOfAPathOperator", "1 0 0 rg" + kSquare + "50 60 20 re 100 100 m 400 l 300 600 l f"},
    {"TooFewOperandsOfAColourOperator", "1 0 0 rg" + kSquare + "0 1 rg 300 300 99 99 re f"},
    {"TooFewOperandsInsideText", kText + "(AB) Tj 30 Td (CD) Tj 5 Tc Tc (EF) Tj ET 200 200 99 99 re f"},
    {"TooFewOperandsOfAQuote", kText + "45 TL (AB) Tj 20 (CD) \" (EF) Tj ET 200 200 99 99 re f"},
    {"TooFewOperandsOfMarkedContent", kSquare + "/Span BDC 300 300 99 99 re f EMC"},
    {"NoOperandOfDo", kSquare + "Do /Fm Do", "0 0 1 rg 300 300 99 99 re f"},
    {"TooFewOperandsInAForm", "/Fm Do 300 500 99 99 re f", "0 0 1 rg" + kSquare + "j 1 0 0 rg 0 0 50 50 re f"},
    // So do an array left open, from its bracket, and a Q with no q.
    {"ArrayLeftOpen", kText + "(AB) Tj [<< (CD) Tj ET 0 0 1 rg 300 300 99 99 re f"},
    // A bracket that closes no array stops poppler at an operator that takes it, and mutool drops what came before it;
    // poppler skips an operator that takes a stray brace or parenthesis.
    {"StrayDelimiters", "0 0 1 rg" + kSquare +
                            "1 0 0 rg 20 } 300 300 99 99 re f ) 300 100 99 99 re f 0 1 0 rg 20 { 9 rg 100 100 99 99 "
                            "re f 20 20 >> 300 500 99 99 re f 100 500 99 99 re f"},
    {"StrayBracket", "0 0 1 rg" + kSquare + "1 0 0 rg ] 9 9 9 re 20 20 ] 300 300 99 99 re f 300 500 99 99 re f"},
    // mutool too draws nothing after an operator in an array alone outside a text block.
    {"OperatorsInAnArrayLeftOpen", "1 0 0 rg" + kSquare + "[ 0 0 1 rg 300 300 99 99 re f " + kText + "(AB) Tj ET"},
    // Neither runs one in an array closed later; in a text block mutool drops an array alone with the operator in it,
    // and reads on.
    {"OperatorsInAnArrayClosedLater",
     "1 0 0 rg" + kSquare + "[ 0 0 1 rg 300 300 99 99 re f ] 200 200 99 99 re f " + kText + "(AB) Tj ET"},
    {"OperatorsInAnArrayInAText", kText + "(AB) Tj [(CD) Tj] (EF) Tj [(GH) Tj (IJ) Tj ET 0 0 1 rg 300 300 99 99 re f"},
    {"OperatorsInAnArrayLeftOpenInAForm", "/Fm Do 300 500 99 99 re f",
     "0 0 1 rg" + kSquare + "[ 1 0 0 rg 0 0 50 50 re f"},
    {"RestoreWithoutSave",
     "q 1 0 0 rg" + kSquare + "Q Q " + kText + "(AB) Tj Q (CD) Tj ET 0 0 1 rg 300 300 99 99 re f"},
    {"RestoreWithoutSaveInAForm", "/Fm Do 300 500 99 99 re f", "0 0 1 rg" + kSquare + "Q 1 0 0 rg 0 0 50 50 re f"},
    // mutool reads a word that begins like a number whole, as one number or an unknown operator, and poppler splits
    // it; an operator split off it with too few operands stops poppler.
    {"WordsThatBeginLikeNumbers",
     "0 0 1rg" + kSquare + "1 0 0 RG 10 w 0 1 0RG 50 500 m 400 500 l S 2.5.5 g --20 300 99 99 re f 1-0 g 1e1 " + kText +
         "(AB) Tj 0 0 1rg (CD) Tj ET"},
    // mutool keeps a grey before a CMYK colour split off a word, which it shows as the CMYK of its complement in black.
    {"GreyBeforeACmykColourSplitOffAWord",
     "0.5 g 0 1 1 0k" + kSquare + "0.3 G 9 w 0 1 1 0K 50 500 m 400 500 l S 1 0 0 0k 300 300 99 99 re f"},
    // And an RGB colour as the CMYK of the complements of its components.
    {"RgbBeforeACmykColourSplitOffAWord",
     "0.2 0.5 1 rg 0 1 1 0k" + kSquare + "1 0 0.4 RG 9 w 0 1 1 0K 50 500 m 400 500 l S"},
    {"WordThatStopsPoppler", kText + "(AB) Tj 5Td (CD) Tj ET 0 0 1 rg 300 300 99 99 re f"},
    {"WordsThatBeginLikeNumbersInAForm", "/Fm Do 300 500 99 99 re f",
     "0.5g" + kSquare + "1 0 0 rg 0 1rg 0 0 50 50 re f"},
    // mutool takes the first numbers of a colour operator, with zeros for those missing, and poppler the
    // last, or none.
    {"ColoursThatViewersReadOtherwise",
     "1 0 0 0 0 1 rg 40 280 50 50 re f 0.2 0.8 G 9 w 300 300 m 400 400 l S 1 /X 0 rg 100 100 50 50 re f "
     "0 1 0 1 0 0 0 0 k 200 100 50 50 re f /DeviceRGB cs 1 0 0 0 1 0 sc 300 100 50 50 re f 0 1 sc 400 100 50 50 re f "
     "1 /X 0 sc 500 100 50 50 re f (s) g 100 500 50 50 re f /Fm Do",
     "0 0 1 rg 1 1 1 0 0 0 rg 40 40 50 50 re f q 0 1 0 rg 0 0 50 50 re f Q 0 0 50 50 re S"},
    // poppler reads a name of any length whole, in the content as in the resources, and mutool its first 127 bytes.
    {"NameLongerThanAnyLexerBuffer", "BT /" + std::string(300, 'L') + " 40 Tf 50 300 Td (Long) Tj ET"},
    // mutool reads the numbers after names, strings, arrays, nulls and booleans in turn, here as poppler reads the
    // last operands, or a move by nothing at the line's start that poppler skips.
    {"OtherOperandsThatViewersReadAlike", "/X 50 60 m (s) [1] 400 500 l 9 w S 7 null 1 0 0 1 20 20 cm (s) 1 0 0 rg" +
                                              kSquare + "0 0 1 rg 0 1 0 (s) rg" +
                                              " 300 500 50 50 re f /DeviceRGB cs 0 0 1 sc 1 (x) 0 1 sc 300 300 50 50 "
                                              "re f 1 null 1 0 sc 400 300 50 50 re f " +
                                              kText + "20 150 null Td (AB) Tj (x) /F2 30 Tf (CD) Tj ET"},
    // Paths whose operators or width viewers read otherwise, alike but for their points or width, or built otherwise.
    {"PathsThatViewersReadOtherwise",
     "1 0 0 RG 6 w 1 0 0 1 /X 50 500 m 400 520 l S 0 0 1 rg 50 50 80 80 300 300 90 90 re f 2 (s) 12 w 50 450 m 400 "
     "400 l S 2 3 null w 0 1 0 RG 60 200 m 500 250 l S 5w 60 150 m 500 100 l S 4 w 100 600 m 150 650 200 /X 600 v 300 "
     "600 l s 1 (s) 50 700 60 60 re f 300 700 60 60re f"},
    // Stroked text, and a form that strokes and shows stroked text, in a width of two readings, with line styles that
    // change between them; and a form and an image that mutool clips away, which poppler draws.
    {"StrokedTextAndFormsInAWidthOfTwoReadings",
     "1 0 0 RG 12 2 w " + kText +
         "1 Tr (AB) Tj [9 3] 0 d 0 0 1 RG (CD) Tj 2 Tr 4 M 1 j (EF) Tj ET /Fm Do q 0 0 /P m W "
         "n 1 0 0 1 300 0 cm /Fm Do q 90 0 0 60 40 40 cm BI /W 2 /H 2 /CS /G /BPC 8 ID !~!~ EI Q Q",
     kText + "5 Tr (GH) Tj ET 20 20 m 500 200 l S"},
    {"QuotesWithoutAString", kText + "45 TL (AB) Tj /N ' (CD) Tj 2 1 /N \" (E F) Tj [(G)] ' (H) Tj ET"},
    {"OtherOperandsPastPopplersStop",
     "1 0 0 rg" + kSquare + "j (x) 50 /N 60 [1] 200 100 re f 1 2 true 300 400 m null 500 600 l 9 w S " + kText +
         "1 (y) 2 3 w (AB) Tj 9 null 0 -50 Td (CD) Tj (z) 30 Tf (EF) Tj 1 0 (GH) (IJ) \" ET"},
    {"QuotesBeforeAnyFont",
     "q " + kText +
         "(X) Tj ET Q BT 45 TL 50 300 Td (AB) ' 0 -9 Td 5 3 (C D) \" /F1 40 Tf (E F) Tj T* (G H) Tj "
         "/F9 40 Tf () ' /F1 40 Tf (IJ) Tj ET"},
};

// CID 0, which viewers show for bytes that make no whole code, is narrower than the rest.
const std::string kStrayDescendant =
    "<</Type /Font /Subtype /CIDFontType2 /BaseFont /Absent /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) "
    "/Supplement 0>> /FontDescriptor <</Type /FontDescriptor /FontName /Absent /Flags 32>> /W [0 [250]]>>";

std::string FileOf(const Stream& stream) {
  const std::string resources =
      "/Font <</F1 <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>> /F2 <</Type /Font /Subtype /Type1 "
      "/BaseFont /Courier /FirstChar 65 /LastChar 65 /Widths [600.9]>> /F4 <</Type /Font /Subtype /Type0 /BaseFont "
      "/Absent /Encoding /Identity-H /DescendantFonts [" +
      kStrayDescendant +
      "]>> /F5 <</Type /Font /Subtype /Type0 "
      "/BaseFont /Absent /Encoding 12 0 R /DescendantFonts [" +
      kStrayDescendant +
      "]>> /F3 <</Type /Font /Subtype /Type3 "
      "/FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs <</square 11 0 R>> "
      "/Encoding <</Type /Encoding /Differences [65 /square]>> /FirstChar 65 /LastChar 65 /Widths [1200]>> "
      "/" +
      std::string(300, 'L') +
      " 8 0 R>> /ExtGState <</Dashed <</CA 0.5 /ca 0.5 /D [[9] 0]>> /Half <</CA 0.5 /ca 0.5>> /Times <</Font [8 0 R "
      "30]>> "
      "/Mask <</SMask <</S /Luminosity /G 6 0 R>> >> >> /ColorSpace <</Pal [/Indexed /DeviceRGB 2 7 0 R]>> "
      "/XObject <</Fm 5 0 R /Outer 13 0 R>> /Properties <</Off 9 0 R /Bad 1>> /Pattern <</P 10 0 R>>";
  std::vector<std::string> objects = OnePageObjects(
      stream.content, "/Resources <<" + resources + ">>",
      {StreamObject("/Subtype /Form /BBox [-99 -99 999 999] /Matrix [1.25 0 0 1 5 5]", stream.form),
       StreamObject("/Subtype /Form /BBox [0 0 60 60] /Group <</S /Transparency /CS /DeviceGray>>",
                    "1 g 0 0 60 60 re f"),
       StreamObject("", "abc\xFF  \x20\xFF\x20"), "<</Type /Font /Subtype /Type1 /BaseFont /Times-Roman>>",
       "<</Type /OCG /Name (Off)>>",
       StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 /Resources <<>>",
                    "0 0.5 0 rg 0 0 10 10 re f"),
       StreamObject("", "1200 0 0 0 1000 1000 d1 0 0 m 1000 0 l 500 1000 l f"),
       StreamObject("/Type /CMap",
                    "begincmap 2 begincodespacerange <00> <80> <8140> <9FFC> endcodespacerange "
                    "1 begincidrange <00> <80> 0 endcidrange endcmap"),
       StreamObject("/Subtype /Form /BBox [-99 -99 999 999] /Resources <</XObject <</Fm 5 0 R>> >>", "q /Fm Do Q")});
  objects[0] = "<</Type /Catalog /Pages 2 0 R /OCProperties <</OCGs [9 0 R] /D <</OFF [9 0 R]>> >> >>";
  return BuildPdf(objects);
}

class StreamRoundTrip : public testing::TestWithParam<Stream> {};

// The file with its first page's content, and that of its forms, parsed and written back.
std::string Regenerated(const std::string& original) {
  LibraryPdf pdf(original);
  VUZE_Page page;
  page.BindPageDict(pdf.Document(), pdf.Document().GetPage(0));
  page.ParseAll();
  EXPECT_TRUE(page.IsComplete());
  for (VUZE_GraphicsObject& object : page.objects()) {
    if (const auto* form = object.As<VUZE_FormObject>()) {
      EXPECT_TRUE(VUZE_ContentGenerator(form->form.get()).GenerateAll());
    }
  }
  EXPECT_TRUE(VUZE_ContentGenerator(&page).GenerateAll());
  SCOPED_TRACE(StreamText(page.dict()->GetStream("Contents")));
  return pdf.Save();
}

TEST_P(StreamRoundTrip, LooksAndReadsTheSame) {
  const std::string original = FileOf(GetParam());
  const test::ScratchFolder folder;
  ExpectSameDocuments(folder.Write("original.pdf", original), {folder.Write("regenerated.pdf", Regenerated(original))});
}

INSTANTIATE_TEST_SUITE_P(Faults, StreamRoundTrip, testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.name); });

// mutool shows the text of a form drawn in a text block before a BT or Tm of its own from the block's place, and goes
// on from where the form left it; poppler shows it from the corner of the form's box, moves from its own line and goes
// on from where the block was. The form is kept as it is; the page is written again.
TEST(PageRoundTrip, TextThatAFormShowsFromItsBlocksPlaceLooksTheSame) {
  const Stream streams[] = {
      {"",
       kText + "1 0 0 1 0 0 cm /Fm Do (AB) Tj 1 0 0 1 0 0 cm /Fm Do (CD) Tj 0 -45 Td 150 Tz 2 Tc 1 0 0 1 0 0 cm /Fm "
               "Do (EF) Tj ET",
       "(xy) Tj [-500 (z)] TJ 0 -45 Td (w) Tj"},
      {"", "BT /F1 30 Tf 0 1 -1 0 300 200 Tm (AB) Tj /Fm Do (CD) Tj ET", "3 Ts (xy) Tj"},
  };
  const std::string probe = test::ProgramPath("halvane-probe");
  for (const Stream& stream : streams) {
    SCOPED_TRACE(stream.content);
    const test::ScratchFolder folder;
    const std::string original = folder.Write("original.pdf", FileOf(stream));
    test::ToolOutput({probe, "regenerate", original, folder.Path("regenerated.pdf")});
    ExpectSameDocuments(original, {folder.Path("regenerated.pdf")});
  }
}

// mutool draws the text of a block since the last cm or Q within a form of a matrix that a form of none drawn there
// draws, before anything else in it draws that text (a path, a cm or a Q). The forms are kept as they are; the page is
// written again.
TEST(PageRoundTrip, TextThatMutoolDrawsWithinAFormThatAFormDrawsLooksTheSame) {
  const std::string form = "0 0 1 rg 0 0 20 20 re f BT /F1 20 Tf 60 30 Td (x) Tj ET";
  const Stream streams[] = {
      {"", kText + "(AB) Tj [-500 (CD)] TJ 150 Tz /Outer Do 100 Tz (EF) Tj 0 -45 Td 2 Tc (GH) Tj q /Outer Do Q ET",
       form},
      {"", kText + "(AB) Tj /Outer Do (CD) Tj ET " + kText + "0 -90 Td (EF) Tj /Outer Do ET", form},
  };
  const std::string probe = test::ProgramPath("halvane-probe");
  for (const Stream& stream : streams) {
    SCOPED_TRACE(stream.content);
    const test::ScratchFolder folder;
    const std::string original = folder.Write("original.pdf", FileOf(stream));
    test::ToolOutput({probe, "regenerate", original, folder.Path("regenerated.pdf")});
    ExpectSameDocuments(original, {folder.Path("regenerated.pdf")});
  }
}

// poppler draws nothing of a page whose /Contents lists what is no stream, and mutool passes over that entry.
TEST(PageRoundTrip, APageWhoseContentsListWhatIsNoStreamStaysBlankInPoppler) {
  for (const char* entry : {"null", "<< /A 1 >>", "9 0 R"}) {
    SCOPED_TRACE(entry);
    std::vector<std::string> objects =
        OnePageObjects("0 0 1 rg 40 280 150 150 re f", "", {StreamObject("", "BT /F1 40 Tf 50 500 Td (Next) Tj ET")});
    objects[2] = "<< /Type /Page /Parent 2 0 R /Contents [4 0 R " + std::string(entry) +
                 " 5 0 R] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>";
    const std::string original = BuildPdf(objects);
    const test::ScratchFolder folder;
    ExpectSameDocuments(folder.Write("original.pdf", original),
                        {folder.Write("regenerated.pdf", Regenerated(original))});
  }
}

// Where mutool puts each glyph, as it reports it.
std::vector<std::string> TracedGlyphs(const std::string& path) {
  std::vector<std::string> glyphs;
  for (test::TracedGlyph& glyph : test::TraceGlyphs(path))
    glyphs.push_back(std::move(glyph.report));
  return glyphs;
}

// Lines of words, line n started by `start(n)` and each word shown by `show`, in which `%` stands for it.
std::string Lines(const std::function<std::string(int)>& start, const std::string& show) {
  std::mt19937 random(9);
  std::string lines;
  for (int n = 0; n < 30; ++n) {
    lines += " " + start(n);
    for (int i = 0; i < 10; ++i) {
      std::string word, shown = show;
      for (size_t length = 2 + random() % 6; word.size() < length;)
        word += static_cast<char>('a' + random() % 26);
      lines += " " + shown.replace(shown.find('%'), 1, word);
    }
  }
  return lines;
}

// A page only written back places every glyph where the reader put it before, to the last bit: text keeps its CTM,
// the numbers that the content gave and each of the adjustments that it gave in a row.
TEST(PageRoundTrip, GlyphsLieWhereTheyLay) {
  const auto moved = [](const char* move) { return [move](int n) -> std::string { return n ? move : ""; }; };
  const Stream kPages[] = {
      {"UnderACtm", "0.75 0 0 0.75 30.25 50 cm BT /F1 9 Tf 33.25 700 Td" + Lines(moved("0 -12 Td"), "(% ) Tj") + " ET"},
      {"ManyDigits", "BT /F1 9 Tf 0.9659258263 0.2588190451 -0.2588190451 0.9659258263 153.1210022 21.28700066 Tm" +
                         Lines(moved("0 -11.9552002 Td"), "[(%) -120.5] TJ") + " ET"},
      {"NumbersInARow", "BT /F1 9 Tf 33.25 780 Td" + Lines(moved("0 -12.5 Td"), "[(%) -33.3 -120.7] TJ") + " ET"},
      {"ScaleChangingAlongTheLine",
       "BT /F1 9 Tf 33.25 780 Td" + Lines(moved("0 -12.5 Td"), "(%) Tj 71 Tz ( ) Tj 100 Tz") + " ET"},
      {"MovedAfterEachMatrix",
       "BT /F1 1 Tf" +
           Lines([](int n) { return "10.5 0 0 10.5 12.2 " + std::to_string(787 - 13 * n) + " Tm 0.05 -0.7 Td"; },
                 "(% ) Tj") +
           " ET"},
  };
  for (const Stream& stream : kPages) {
    SCOPED_TRACE(stream.name);
    const std::string original = FileOf(stream);
    const test::ScratchFolder folder;
    const std::string original_path = folder.Write("original.pdf", original);
    const std::string regenerated_path = folder.Write("regenerated.pdf", Regenerated(original));
    const std::vector<std::string> before = TracedGlyphs(original_path);
    EXPECT_GT(before.size(), 1000u);
    EXPECT_EQ(TracedGlyphs(regenerated_path), before);
    // poppler reports no position to the last bit, but draws a glyph on a pixel's edge to one side or the other.
    constexpr int kChanged = 48;
    EXPECT_EQ(test::CountDifferentPixels(test::RenderWithPoppler(original_path).at(0),
                                         test::RenderWithPoppler(regenerated_path).at(0), kChanged),
              0u);
  }
}

}  // namespace
