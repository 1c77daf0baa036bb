/*
 * Runs the document exercise on the input, and prints and aborts on any problem it reports.
 */
#include <cstdio>
#include <cstdlib>

#include "tests/document/exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = test::Exercise(std::string(data, data + size));
  if (!problem.empty()) {
    std::fprintf(stderr, "ERROR: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
