/*
 * Evaluates PDF functions of the sampled, exponential, stitching and calculator types and compares
 * the outputs with Ghostscript's or with numbers worked out by hand. Evaluate builds a document
 * around the given objects, loads object 5 and runs it, so further objects are referred to from 6
 * on. It gives nothing both for a function that does not load and for one that fails to run.
 */
#include "content/page/function/function.h"

#include <gmock/gmock.h>

#include <cmath>
#include <sstream>

#include "tests/support/test_page.h"
#include "tests/support/tool.h"

namespace {

using testing::FloatNear;
using testing::Pointwise;
using Floats = std::vector<float>;

// Loads object 5 of the given objects and evaluates it; nothing when either fails.
std::optional<Floats> Evaluate(const std::vector<std::string>& objects, const Floats& inputs, int version = 0) {
  LibraryPdf pdf(PagePdf("", "", objects));
  pdf.Document().RaiseFileVersion(version);
  const auto function = VUZE_Function::FromObject(&pdf.Document(), pdf.Object(5));
  // The -1 shows up where evaluation leaves an output unwritten, as {pop} does by emptying the
  // stack.
  Floats outputs(function ? function->output_count() : 0, -1);
  return function && function->Evaluate(inputs, outputs) ? std::optional(outputs) : std::nullopt;
}

std::string Calculator(const std::string& program, int outputs = 1) {
  // One pair per output, since the length of Range sets the output count; the bounds are wide so
  // that ordinary results are not clipped.
  std::string range;
  for (int i = 0; i < outputs; ++i)
    range += "-100000 100000 ";
  return StreamObject("/FunctionType 4 /Domain [-1000 1000] /Range [" + range + "]", program);
}

TEST(Function, CalculatorAgreesWithGhostscript) {
  const std::vector<std::pair<std::string, int>> programs = {
      {"2 add 3 mul 4 sub 8 div neg abs", 1},
      {"cvi 2 idiv -7 3 mod 7 -2 idiv", 3},
      {"dup ceiling exch dup floor exch dup round exch neg truncate", 4},
      {"dup sqrt exch dup sin exch dup cos exch -1 atan -1 1 atan", 5},
      {"dup 1.5 exp exch dup ln exch log", 3},
      {"7 gt {1} {2} ifelse 3 3 ge 2 1 lt or {4} if 1 2 ne 1 1 eq and not {5} {6} ifelse", 3},
      {"pop 12 10 and 12 10 or 12 10 xor 1 3 bitshift 8 -2 bitshift", 5},
      {"1 2 3 4 1 roll", 4},
      {"1 2 3 3 -4 roll", 4},
      {"1 2 2 copy 4 index", 6},
      {"true {false {1} {2 2 le {3} if} ifelse} if", 2},
      {"cvi not 255 and -1 not 1 2 lt not {8} {9} ifelse 1 2 lt 3 4 lt xor {6} {7} ifelse true true and {5} if", 5},
  };
  for (const auto& [program, count] : programs) {
    // The brackets collect everything left on the stack, and forall prints it from the bottom up,
    // the order of the function's outputs. The count beside each program must therefore include
    // 7.25 where it is not consumed.
    const std::string script = "[ 7.25 " + program + " ] {=} forall";
    std::istringstream printed(test::ToolOutput({"gs", "-q", "-dNODISPLAY", "-dBATCH", "-c", script}));
    const Floats expected{std::istream_iterator<float>(printed), {}};
    EXPECT_THAT(Evaluate({Calculator("{" + program + "}", count)}, {7.25f}).value(),
                Pointwise(FloatNear(1e-3), expected))
        << program;
  }
}

TEST(Function, FaultyCalculationsHaveDefinedResults) {
  // Missing operands and impossible counts must not fail the evaluation. Division by zero, and the
  // quotient 2147483648 that overflows 32 bits, end at the upper bound of Range, 100000.
  const std::vector<std::pair<std::string, float>> cases = {
      {"{add}", 7},
      {"{0 idiv}", 0},
      {"{0 mod}", 0},
      {"{0 div}", 100000},
      {"{99 bitshift}", 0},
      {"{if 5}", 7},
      {"{-1 copy 9 index}", 7},
      {"{pop}", -1},
      {"{0 2000000000 roll}", 7},
      {"{-2147483648 -1 idiv}", 100000},
  };
  for (const auto& [program, expected] : cases)
    EXPECT_EQ(Evaluate({Calculator(program)}, {7}), Floats{expected}) << program;
}

TEST(Function, InterpolatesSamplesAlongEveryAxis) {
  // The corners of a cube, with the first input running fastest, hold 10x + 20y + 40z.
  const std::string cube = StreamObject(
      "/FunctionType 0 /Domain [0 1 0 1 0 1] /Range [0 255] /Size [2 2 2] /BitsPerSample 8 /Filter /ASCIIHexDecode",
      "00 0A 14 1E 28 32 3C 46>");
  // 0.5 * 10 + 0.25 * 20 + 0.1 * 40 = 14. Below, the input 9 is clipped to 1, giving 10 + 20 + 40
  // = 70.
  EXPECT_THAT(Evaluate({cube}, {0.5f, 0.25f, 0.1f}).value(), Pointwise(FloatNear(1e-4), Floats{14}));
  EXPECT_THAT(Evaluate({cube}, {9, 1, 1}).value(), Pointwise(FloatNear(1e-4), Floats{70}));
  const std::string reversed = StreamObject(
      "/FunctionType 0 /Domain [0 1] /Range [0 9 0 9] /Size [2] /BitsPerSample 12 /Encode [1 0] /Decode [0 1 2 4] "
      "/Filter /ASCIIHexDecode",
      "000 FFF FFF 000>");
  // Encode turns 0.25 into position 0.75. The first output rises from 0 to 1, giving 0.75; the
  // second falls from 1 to 0, giving 0.25, which Decode maps to 2 + 0.25 * 2 = 2.5.
  EXPECT_THAT(Evaluate({reversed}, {0.25f}).value(), Pointwise(FloatNear(1e-4), Floats{0.75f, 2.5f}));
}

TEST(Function, StitchesExponentialPieces) {
  const auto stitched = [](const std::string& domain) {
    return std::vector<std::string>{
        "<</FunctionType 3 /Domain " + domain + " /Functions [6 0 R 7 0 R] /Bounds [0.5] /Encode [0 1 1 0]>>",
        "<</FunctionType 2 /Domain [0 1] /C0 [1 0] /C1 [3 4] /N 2>>",
        "<</FunctionType 2 /Domain [0 1] /C0 [5 5] /C1 [7 9] /N 1>>"};
  };
  // The first piece receives 0.25 / 0.5 = 0.5, squared to 0.25: 1 + 0.25 * 2 = 1.5 and 0.25 * 4 =
  // 1.
  EXPECT_EQ(Evaluate(stitched("[0 1]"), {0.25f}), (Floats{1.5f, 1}));
  EXPECT_EQ(Evaluate(stitched("[0 1]"), {0.5f}), (Floats{7, 9}));
  EXPECT_EQ(Evaluate(stitched("[0.5 1]"), {0.5f}), (Floats{7, 9}));
  // The bound equals the start of the domain, so the first piece has no width. From version 2.0 on
  // it still takes that one point, at its encoded start 0, giving C0.
  EXPECT_EQ(Evaluate(stitched("[0.5 1]"), {0.5f}, kPdfVersion20), (Floats{1, 0}));
}

TEST(Function, RefusesWhatIsMalformedOrUnbounded) {
  const std::string stitch = "<</FunctionType 3 /Domain [0 1] /Bounds [0] /Encode [0 1 0 1] /Functions ";
  const std::string sampled = "/FunctionType 0 /Domain [0 1] /Range [0 1] ";
  std::vector<std::string> doubling;
  // Objects 5 to 33 each name the next one twice. Nothing is circular, but following every
  // reference would load object 34 2^29 times.
  for (int next = 6; next < 35; ++next)
    doubling.push_back(stitch + "[" + std::to_string(next) + " 0 R " + std::to_string(next) + " 0 R]>>");
  doubling.push_back("<</FunctionType 2 /Domain [0 1] /N 1>>");
  // The size 536870913 at 8 bits is 2^32 + 8 bits, which 32-bit arithmetic would wrap to a single
  // byte and find present. The 40-bit sample has all its bytes, so its width alone is refused. The
  // nested braces would exhaust the stack of a parser recursing without a limit.
  const std::vector<std::vector<std::string>> cases = {
      {"<</Domain [0 1] /Range [0 1]>>"},
      {"<</FunctionType 2 /Domain [0] /N 1>>"},
      {"<</FunctionType 2 /Domain [1 0] /N 1>>"},
      {stitch + "[6 0 R]>>", stitch + "[5 0 R]>>"},
      doubling,
      {StreamObject(sampled + "/Size [3] /BitsPerSample 8", "ab")},
      {StreamObject(sampled + "/Size [1] /BitsPerSample 40", "abcde")},
      {StreamObject(sampled + "/Size [536870913] /BitsPerSample 8", "ab")},
      {Calculator("{1 add")},
      {Calculator(std::string(100000, '{') + std::string(100000, '}'))},
  };
  for (const auto& objects : cases)
    EXPECT_EQ(Evaluate(objects, {0}), std::nullopt) << objects[0].substr(0, 120);
}

}  // namespace
