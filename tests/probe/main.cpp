// halvane-probe: the thin shell through which corpus tests and benchmarks reach the PDF library.

#include <cstdio>
#include <string_view>

#include "tests/probe/verbs.h"

namespace {

// One entry of the command table. The usage text is only printed; least_arguments is what Run
// checks, and surplus arguments are left to the verb.
struct Verb {
  std::string_view name;
  std::string_view usage;
  size_t least_arguments;
  void (*run)(const probe::Arguments&);
};

const std::vector<Verb> kVerbs = {
    {"decode", "IN OUT.pam", 2, probe::Decode},
    {"encode", "IN.pam OUT", 2, probe::Encode},
    {"regenerate", "IN OUT", 2, probe::Regenerate},
    {"redact", "IN OUT", 2, probe::Redact},
    {"rewrite", "IN OUT [--password P] [--object-streams]", 2, probe::Rewrite},
    {"text", "IN", 1, probe::Text},
};

void Run(std::string_view name, const probe::Arguments& arguments) {
  std::string usage = "usage:";
  // The usage text grows while the search goes on. A known verb with too few arguments does not
  // match, so it ends in the same Failure as an unknown one.
  for (const Verb& verb : kVerbs) {
    if (verb.name == name && arguments.size() >= verb.least_arguments)
      return verb.run(arguments);
    usage.append(" ").append(verb.name).append(" ").append(verb.usage).append(";");
  }
  throw probe::Failure(usage);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The range from argv + 2 is formed only when a word follows the verb, since with no verb it
    // would start beyond the array.
    Run(argc > 1 ? argv[1] : "", argc > 2 ? probe::Arguments(argv + 2, argv + argc) : probe::Arguments());
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "halvane-probe: %s\n", failure.what());
    return 1;
  }
}
