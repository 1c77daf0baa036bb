#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace test {

// A file of the checkout, or of this preset's build folder.
std::string SourcePath(std::string_view relative);
std::string BuildPath(std::string_view relative);
// A program of this build, such as "halvane-probe". Name it under NEEDS in the test's CMakeLists.txt.
std::string ProgramPath(std::string_view name);

// The outside test files, which are not part of the checkout: see docs/development.md.
bool HasCorpus();
std::string CorpusPath(std::string_view relative);
// The full paths of a corpus folder's files that end in `suffix`, sorted.
std::vector<std::string> CorpusFiles(std::string_view folder, std::string_view suffix = "");

}  // namespace test

#define SKIP_WITHOUT_CORPUS() \
  if (!test::HasCorpus())     \
  GTEST_SKIP() << "the corpus is absent"
