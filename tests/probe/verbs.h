#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace probe {

// The words that follow the verb.
using Arguments = std::vector<std::string>;

// A verb that throws this ends the program with the text on standard error. It must leave no output file.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Decode(const Arguments& arguments);
void Encode(const Arguments& arguments);
void Regenerate(const Arguments& arguments);
void Redact(const Arguments& arguments);
void Rewrite(const Arguments& arguments);
void Text(const Arguments& arguments);

}  // namespace probe
