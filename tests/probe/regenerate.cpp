/*
 * Parses every page of a document, generates its content anew and saves the result.
 */
#include "content/page/generator/content_generator.h"
#include "content/page/page.h"
#include "content/startup/pdf_library.h"
#include "tests/probe/document_files.h"

namespace probe {

void Regenerate(const Arguments& arguments) {
  InitPdfLibrary();
  VUZE_Parser parser;
  VUZE_Document& document = OpenDocument(parser, arguments[0]);
  for (int index = 0; index < document.GetPageCount(); ++index) {
    VUZE_Page page;
    page.BindPageDict(document, document.GetPage(index));
    page.ParseAll();
    // Content lost in parsing would be missing from the generated page, so it counts as failure.
    // Throwing here comes before WriteDocument, and the message counts pages from 1.
    if (page.issues.lost_content || !VUZE_ContentGenerator(&page).GenerateAll())
      throw Failure("cannot regenerate page " + std::to_string(index + 1));
  }
  WriteDocument(document, arguments[1]);
}

}  // namespace probe
