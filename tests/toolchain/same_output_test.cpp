/*
 * Regenerates the corpus pages with the native probe and this platform's own, and compares the two
 * as text dumped by qpdf.
 */
#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

// Every object of what a probe writes, with its stream decoded and without what depends on the time.
std::string Regenerated(const std::string& probe, const std::string& input) {
  const test::ScratchFolder folder;
  test::ToolOutput({probe, "regenerate", input, folder.Path("out.pdf")});
  const std::string dump = test::RunTool({"qpdf", "--qdf", "--decrypt", folder.Path("out.pdf"), "-"}).out;
  // Cuts at the last ID, in the trailer; without one, rfind gives npos and the whole dump stays.
  return dump.substr(0, dump.rfind("/ID ["));
}

TEST(Toolchain, BothPlatformsWriteTheSamePageContent) {
  SKIP_WITHOUT_CORPUS();
  const std::string native_probe = test::BuildPath("../native/bin/halvane-probe");
  if (!test::FileExists(native_probe))
    GTEST_SKIP() << "the native preset is not built";
  for (const std::string& input : test::CorpusFiles("pages", ".pdf")) {
    const std::string native = Regenerated(native_probe, input);
    // Two empty dumps would be equal too, so one must first show page content.
    ASSERT_NE(native.find("%% Contents for page 1"), native.npos) << input;
    EXPECT_TRUE(Regenerated(test::ProgramPath("halvane-probe"), input) == native) << input;
  }
}

}  // namespace
