/*
 * Builds paths from the folder macros, which must be string literals since they are joined with
 * "/" at compile time, and finds the corpus through an environment variable or a default folder.
 */
#include "tests/support/locations.h"

#include <cstdlib>

#include "tests/support/files.h"

namespace test {

std::string SourcePath(std::string_view relative) {
  return SOURCE_FOLDER "/" + std::string(relative);
}

std::string BuildPath(std::string_view relative) {
  return BUILD_FOLDER "/" + std::string(relative);
}

std::string ProgramPath(std::string_view name) {
  return BuildPath("bin/") + std::string(name) + PROGRAM_SUFFIX;
}

bool HasCorpus() {
  return FileExists(CorpusPath("pages"));
}

std::string CorpusPath(std::string_view relative) {
  const char* chosen = std::getenv("HALVANE_CORPUS");
  return (chosen ? chosen : SourcePath("../shared/corpus")) + "/" + std::string(relative);
}

// ListFolder sorts the names and gives none for an absent folder, so the result is sorted or empty
// too.
std::vector<std::string> CorpusFiles(std::string_view folder, std::string_view suffix) {
  std::vector<std::string> paths;
  for (const std::string& name : ListFolder(CorpusPath(folder))) {
    if (name.ends_with(suffix))
      paths.push_back(CorpusPath(folder) + "/" + name);
  }
  return paths;
}

}  // namespace test
