/*
 * Opens a document, with a password if one is given, and saves it again with the chosen writer
 * flags.
 */
#include "tests/probe/document_files.h"
#include "tests/support/test_pdf.h"

namespace probe {

void Rewrite(const Arguments& arguments) {
  ParserCredentials credentials;
  uint32_t flags = 0;
  // The first two arguments are the files. An unknown word, or --password with nothing after it,
  // throws before either is touched.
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
  WriteDocument(OpenDocument(parser, arguments[0]), arguments[1], flags);
}

}  // namespace probe
