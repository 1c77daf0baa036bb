/*
 * Rewrites the PDF files of the corpus with a command-line program, and lets two outside tools
 * judge the result: qpdf may report no kind of warning that the original did not have, and mutool
 * has to draw the same pixels. The files are dealt out to shards by index, so the shards can run
 * side by side.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/tool.h"

namespace {

using namespace test;

constexpr size_t kShards = 16;

// Without the place and the numbers, which a rewrite changes.
std::set<std::string> QpdfWarnings(const std::string& path) {
  static const std::regex kPlace(R"(^.*\.pdf(.*?\))?:? *|[0-9]+)");
  std::istringstream lines(RunTool({"qpdf", "--check", path}).err);
  std::set<std::string> warnings;
  for (std::string line; std::getline(lines, line);)
    warnings.insert(std::regex_replace(line, kPlace, ""));
  return warnings;
}

std::string Rendering(const std::string& path) {
  return RunTool({"mutool", "draw", "-q", "-r", "36", "-F", "ppm", "-o", "-", path}).out;
}

void ExpectFaithfulRewrites(const std::string& path) {
  const std::set<std::string> old_warnings = QpdfWarnings(path);
  const std::string old_rendering = Rendering(path);
  const ScratchFolder folder;
  const std::string output = folder.Path("out.pdf");
  std::vector<std::string> command = {ProgramPath("halvane-probe"), "rewrite", path, output};
  // The step adds the option after the first run, so the first rewrite is plain and the second
  // uses object streams.
  for (int run = 0; run < 2; ++run, command.push_back("--object-streams")) {
    ASSERT_EQ(RunTool(command).err, "");
    // A rewrite may cure a warning, but it may not bring a new one.
    for (const std::string& warning : QpdfWarnings(output))
      EXPECT_TRUE(old_warnings.contains(warning)) << warning;
    EXPECT_TRUE(Rendering(output) == old_rendering);
  }
}

class PdfRewriteCorpus : public testing::TestWithParam<size_t> {};

INSTANTIATE_TEST_SUITE_P(Shard, PdfRewriteCorpus, testing::Range<size_t>(0, kShards));

TEST_P(PdfRewriteCorpus, OpensInQpdfAndRendersAsBefore) {
  SKIP_WITHOUT_CORPUS();
  for (const char* folder : {"structure", "pages"}) {
    const std::vector<std::string> paths = CorpusFiles(folder, ".pdf");
    // Shard 3 takes files 3, 19, 35 and so on; together the shards take each file once.
    for (size_t i = GetParam(); i < paths.size(); i += kShards) {
      SCOPED_TRACE(paths[i]);
      ExpectFaithfulRewrites(paths[i]);
    }
  }
}

}  // namespace
