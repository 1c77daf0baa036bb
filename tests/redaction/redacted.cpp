/*
 * Builds small PDFs, redacts them and measures the outcome for the tests. A Sample turns page
 * contents into a file's bytes; a Redacted writes them to its scratch folder and redacts them
 * once, in its constructor, and its views then run an outside tool on the copy at each call. The
 * free functions compare pictures drawn before and after: some ignore the area, the last looks for
 * marker or changed pixels that are not black.
 */
#include "tests/redaction/redacted.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "redaction/redact_file.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

std::string Sample::Build() const {
  constexpr size_t kFirstPage = 20;
  std::string kids;
  for (size_t i = 0; i < contents.size(); ++i)
    kids += std::to_string(kFirstPage + 2 * i) + " 0 R ";
  // A mention of /Font anywhere in the resources, even nested, drops the default entry, so such
  // resources have to name /F themselves.
  const bool has_fonts = resources.find("/Font") != std::string::npos;
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>",
                                      "<< /Type /Pages /MediaBox [0 0 260 230] /Resources 3 0 R /Kids [" + kids +
                                          "] /Count " + std::to_string(contents.size()) + " >>",
                                      "<< " + std::string(has_fonts ? "" : "/Font << /F 4 0 R >> ") + resources + " >>",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"};
  objects.insert(objects.end(), more.begin(), more.end());
  // Entry i is object i + 1, so 19 entries, padded with null, make the first page object 20.
  objects.resize(kFirstPage - 1, "null");
  for (const std::string& content : contents) {
    // Only the first page finds 19 objects here, so it alone gets the page entries.
    const std::string entries = objects.size() < kFirstPage ? page_entries : "";
    // The size is read before the push: at 19, this page becomes 20 and its content 21.
    objects.push_back("<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(objects.size() + 2) + " 0 R " +
                      entries + " >>");
    objects.push_back(StreamObject("", content));
  }
  return BuildPdf(objects);
}

Redacted::Redacted(const std::string& pdf) {
  folder_.Write("in.pdf", pdf);
  ok_ = RedactPDFByColor(Wide(Input()), Wide(Output()), kRedactionMarkerColor, nullptr, true);
}

std::string Redacted::Dump() const {
  std::string dump = test::ToolOutput({"qpdf", "--qdf", "--preserve-unreferenced", "--decode-level=all",
                                       "--object-streams=disable", "--no-original-object-ids", Output(), "-"});
  // The file identifier differs between runs, so the dump ends before it and two results can be
  // compared as strings.
  return dump.substr(0, dump.rfind("/ID ["));
}

std::string Redacted::Text() const {
  return test::ToolOutput({"pdftotext", "-raw", Output(), "-"});
}

std::string Redacted::DrawnText(int page) const {
  std::vector<std::string> command = {"mutool", "draw", "-q", "-F", "txt", "-o", "-", Output()};
  if (page > 0)
    command.push_back(std::to_string(page));
  return test::ToolOutput(command);
}

std::string Redacted::WithoutBoxes() const {
  std::string pdf = test::ToolOutput({"qpdf", "--qdf", Output(), "-"});
  // Only the boxes say "FormType".
  for (size_t at = 0; (at = pdf.find("/FormType 1", at)) != std::string::npos;) {
    at = pdf.find("stream\n", at) + 7;
    // Spaces keep the stream's length, so the offsets after it still hold.
    std::fill(pdf.begin() + at, pdf.begin() + pdf.find("endstream", at), ' ');
  }
  return folder_.Write("bare.pdf", pdf);
}

size_t CountChangesOutside(const test::Picture& before, test::Picture after, CQX_RectF area, float margin,
                           int tolerance) {
  area.Inflate(margin, margin);
  for (int y = 0; y < std::min(before.height, after.height); ++y) {
    for (int x = 0; x < std::min(before.width, after.width); ++x) {
      // Tests the pixel's centre, with rows counted down and points up: at height 230, row 115
      // lies at 114.5. Pixels inside take their old value and so cannot count.
      if (area.Contains(x + 0.5f, before.height - y - 0.5f))
        std::copy_n(before.At(x, y), before.channels, after.At(x, y));
    }
  }
  return test::CountDifferentPixels(before, after, tolerance);
}

std::vector<size_t> ChangesOutsideInBothViewers(const Redacted& result, CQX_RectF area) {
  std::vector<size_t> changes;
  // Callers index the result: 0 is mutool, 1 poppler.
  for (const auto render : {test::RenderWithMutool, test::RenderWithPoppler})
    changes.push_back(
        CountChangesOutside(render(result.Input(), 72).at(0), render(result.Output(), 72).at(0), area, 1, 40));
  return changes;
}

Blackening CountNotBlackened(const test::Picture& before, const test::Picture& after, int tolerance) {
  if (before.width != after.width || before.height != after.height || before.channels != after.channels)
    throw std::runtime_error("the pictures differ in shape");
  // The marker's 0.6 grey: 0.6 * 255 = 153.
  constexpr int kMarkerGrey = 0x99;
  const auto all_near = [&](const uint8_t* pixel, auto wanted) {
    return std::all_of(pixel, pixel + before.channels,
                       [&](int value) { return std::abs(value - wanted(value)) <= tolerance; });
  };
  Blackening counts;
  for (int y = 0; y < before.height; ++y) {
    for (int x = 0; x < before.width; ++x) {
      const uint8_t* const old_pixel = before.At(x, y);
      const uint8_t* const new_pixel = after.At(x, y);
      if (all_near(new_pixel, [](int) { return 0; }))
        continue;
      // A marker pixel that turned white counts in both sums, one left grey only in this one.
      counts.grey_not_black += all_near(old_pixel, [](int) { return kMarkerGrey; });
      counts.changed_not_black += !std::equal(old_pixel, old_pixel + before.channels, new_pixel,
                                              [&](int a, int b) { return std::abs(a - b) <= tolerance; });
    }
  }
  return counts;
}
