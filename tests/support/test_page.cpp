/*
 * Wraps page content in a one-page file, parses the page and gives tests its objects or its
 * regenerated content.
 */
#include "tests/support/test_page.h"

#include "content/page/generator/content_generator.h"

std::string PagePdf(std::string_view content, std::string_view resources, const std::vector<std::string>& more) {
  const std::string fonts = "/Font <</F1 <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>> >> ";
  // A dictionary should not hold /Font twice, so the default fonts give way to the caller's. This
  // is noticed only when /Font is the first entry.
  const bool has_fonts = resources.starts_with("/Font");
  return BuildPdf(
      OnePageObjects(content, "/Resources <<" + (has_fonts ? "" : fonts) + std::string(resources) + ">>", more));
}

TestPage::TestPage(std::string_view content, std::string_view resources, const std::vector<std::string>& more,
                   const ParseOptions& options)
    : LibraryPdf(PagePdf(content, resources, more)) {
  page.BindPageDict(Document(), Document().GetPage(0));
  page.ParseAll(options);
}

VUZE_GraphicsObject& TestPage::ObjectAt(size_t index) {
  for (VUZE_GraphicsObject& object : page.objects()) {
    // Counts the index down to zero, so index 0 is the first object.
    if (index-- == 0)
      return object;
  }
  throw std::runtime_error("the page has too few objects");
}

std::string TestPage::Regenerate() {
  if (!VUZE_ContentGenerator(&page).GenerateAll())
    throw std::runtime_error("the content could not be generated");
  return StreamText(page.dict()->GetStream("Contents"));
}
