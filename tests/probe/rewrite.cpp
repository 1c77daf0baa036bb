#include "pdf/document/writer/creator.h"
#include "tests/probe/verbs.h"
#include "tests/support/test_pdf.h"

namespace probe {

void Rewrite(const Arguments& arguments) {
  ParserCredentials credentials;
  uint32_t flags = 0;
  for (size_t i = 2; i < arguments.size(); ++i) {
    if (arguments[i] == "--object-streams") {
      flags |= VUZE_Creator::kObjectStreams;
    } else if (arguments[i] == "--password" && i + 1 < arguments.size()) {
      credentials.password = CQX_ByteString(arguments[++i]);
    } else {
      throw Failure("unknown option " + arguments[i]);
    }
  }

  StartDocumentLayer();
  VUZE_Parser parser;
  parser.SetCredentials(credentials);
  const ParseResult result = parser.StartParse(CQX_WideString::FromUTF8Text(arguments[0]).c_str());
  if (result != ParseResult::Success)
    throw Failure("cannot open " + arguments[0] + ": result " + std::to_string(static_cast<int>(result)));
  if (!VUZE_Creator(parser.GetDocument()).Create(CQX_WideString::FromUTF8Text(arguments[1]).c_str(), flags))
    throw Failure("cannot write " + arguments[1]);
}

}  // namespace probe
