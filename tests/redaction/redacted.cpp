#include "tests/redaction/redacted.h"

#include <algorithm>

#include "redaction/redact_file.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

std::string Sample::Build() const {
  constexpr size_t kFirstPage = 20;
  std::string kids;
  for (size_t i = 0; i < contents.size(); ++i)
    kids += std::to_string(kFirstPage + 2 * i) + " 0 R ";
  const bool has_fonts = resources.find("/Font") != std::string::npos;
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R " + catalog_entries + " >>",
                                      "<< /Type /Pages /MediaBox [0 0 260 230] /Resources 3 0 R /Kids [" + kids +
                                          "] /Count " + std::to_string(contents.size()) + " >>",
                                      "<< " + std::string(has_fonts ? "" : "/Font << /F 4 0 R >> ") + resources + " >>",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"};
  objects.insert(objects.end(), more.begin(), more.end());
  objects.resize(kFirstPage - 1, "null");
  for (const std::string& content : contents) {
    const std::string entries = objects.size() < kFirstPage ? page_entries : "";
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
  return dump.substr(0, dump.rfind("/ID ["));
}

std::string Redacted::Text() const {
  return test::ToolOutput({"pdftotext", "-raw", Output(), "-"});
}

std::string Redacted::WithoutBoxes() const {
  std::string pdf = test::ToolOutput({"qpdf", "--qdf", Output(), "-"});
  // Only the boxes say "FormType".
  for (size_t at = 0; (at = pdf.find("/FormType 1", at)) != std::string::npos;) {
    at = pdf.find("stream\n", at) + 7;
    std::fill(pdf.begin() + at, pdf.begin() + pdf.find("endstream", at), ' ');
  }
  return folder_.Write("bare.pdf", pdf);
}

size_t CountChangesOutside(const test::Picture& before, test::Picture after, CQX_RectF area, float margin,
                           int tolerance) {
  area.Inflate(margin, margin);
  for (int y = 0; y < std::min(before.height, after.height); ++y) {
    for (int x = 0; x < std::min(before.width, after.width); ++x) {
      if (area.Contains(x + 0.5f, before.height - y - 0.5f))
        std::copy_n(before.At(x, y), before.channels, after.At(x, y));
    }
  }
  return test::CountDifferentPixels(before, after, tolerance);
}
