#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/page/page.h"
#include "content/startup/pdf_library.h"
#include "tests/support/test_pdf.h"

// A one-page file whose resources are Helvetica as /F1 and the given entries. `more` are numbered from 5.
std::string PagePdf(std::string_view content, std::string_view resources = "",
                    const std::vector<std::string>& more = {});

// An open document, with the whole PDF library started.
class LibraryPdf : public TestPdf {
 public:
  explicit LibraryPdf(std::string bytes = PagePdf("")) : TestPdf((InitPdfLibrary(), std::move(bytes))) {}

  VUZE_DocResourceCache& Cache() { return *Document().GetDocResourceCache(); }
};

// The file of PagePdf with its page parsed.
class TestPage : public LibraryPdf {
 public:
  explicit TestPage(std::string_view content, std::string_view resources = "",
                    const std::vector<std::string>& more = {}, const ParseOptions& options = {});

  // The object at an index. Throws, which fails the test, when there is none of that kind.
  template <class Kind>
  Kind& At(size_t index) {
    VUZE_GraphicsObject& object = ObjectAt(index);
    if (!object.As<Kind>())
      throw std::runtime_error("the page object is of another kind");
    return *object.As<Kind>();
  }
  VUZE_GraphicsObject& ObjectAt(size_t index);

  // Generates the content and answers it; throws when that fails.
  std::string Regenerate();

  VUZE_Page page;
};
