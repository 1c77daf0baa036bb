/*
 * Runs each PDF of the hostile corpus through Exercise, which answers with an empty string unless
 * something went wrong.
 */
#include <gtest/gtest.h>

#include "tests/document/exercise.h"
#include "tests/support/files.h"
#include "tests/support/locations.h"

namespace {

TEST(PdfHostileCorpus, EveryFileIsOpenedOrRefusedCleanly) {
  SKIP_WITHOUT_CORPUS();
  for (const std::string& path : test::CorpusFiles("hostile", ".pdf")) {
    // Some names give the user password.
    const size_t mark = path.find("U=");
    // The password runs from behind the mark to the next comma.
    const std::string password = mark == path.npos ? "" : path.substr(mark + 2, path.find(',', mark) - mark - 2);
    const std::string bytes = test::ReadWholeFile(path);
    EXPECT_EQ(test::Exercise(bytes, password.c_str()), "") << path;
    // Exercise also accepts a refusal, so a file with a known password must be seen to open.
    EXPECT_TRUE(password.empty() || TestPdf(bytes, {.password = password.c_str()}).Result() == ParseResult::Success)
        << path;
  }
}

}  // namespace
