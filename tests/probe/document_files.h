/*
 * Opens and writes documents for the verbs, turning a failed result into a Failure that names the
 * path.
 */
#pragma once

#include <string>

#include "document/parser/parser.h"
#include "document/writer/creator.h"
#include "tests/probe/verbs.h"

// Both throw Failure.
namespace probe {

// The reference comes from the parser, so keep the parser alive for as long as the document is in
// use.
inline VUZE_Document& OpenDocument(VUZE_Parser& parser, const std::string& path) {
  const ParseResult result = parser.StartParse(CQX_WideString::FromUTF8Text(path).c_str());
  if (result != ParseResult::Success)
    throw Failure("cannot open " + path + ": result " + std::to_string(static_cast<int>(result)));
  return *parser.GetDocument();
}

inline void WriteDocument(VUZE_Document& document, const std::string& path, uint32_t flags = 0) {
  if (!VUZE_Creator(&document).Create(CQX_WideString::FromUTF8Text(path).c_str(), flags))
    throw Failure("cannot write " + path);
}

}  // namespace probe
