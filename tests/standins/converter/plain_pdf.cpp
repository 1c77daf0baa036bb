#include "tests/standins/converter/plain_pdf.h"

#include <iomanip>
#include <sstream>

#include "baselib/win/wide_text.h"

namespace standin {
namespace {

std::string TextString(std::wstring_view text) {
  std::ostringstream out;
  out << "<FEFF" << std::hex << std::setfill('0');
  for (wchar_t unit : text)
    out << std::setw(4) << static_cast<unsigned>(unit);
  return out.str() + ">";
}

std::string Information(const CDocumentInfo& job) {
  const std::pair<const char*, const wchar_t*> entries[] = {
      {"Title", job.title},       {"Subject", job.subject},          {"Author", job.author},
      {"Keywords", job.keywords}, {"Creator", job.application_name}, {"Producer", job.producer},
      {"Comments", job.comments}, {"Company", job.company},          {"Manager", job.manager},
      {"Category", job.category}};
  std::string dictionary = "<<";
  for (const auto& [key, text] : entries) {
    if (*text)
      dictionary += std::string(" /") + key + " " + TextString(text);
  }
  return dictionary + " >>";
}

std::string Operators(const std::wstring& shape) {
  std::istringstream in(WideToUtf8(shape));
  std::ostringstream out;
  std::string kind;
  double x = 0, y = 0, third = 0, fourth = 0;
  in >> kind >> x >> y >> third;
  if (kind == "text") {
    out << "BT /F1 " << third << " Tf " << x << ' ' << y << " Td (";
    in >> std::ws;
    for (char letter; in.get(letter);)
      out << (letter == '(' || letter == ')' || letter == '\\' ? "\\" : "") << letter;
    out << ") Tj ET\n";
  } else if (kind == "mark" && in >> fourth) {
    out << "q 0.6 0.6 0.6 rg " << x << ' ' << y << ' ' << third << ' ' << fourth << " re f Q\n";
  } else if (in >> fourth) {
    const bool box = kind == "box";
    out << x << ' ' << y << (box ? " " : " m ") << third << ' ' << fourth << (box ? " re S\n" : " l S\n");
  }
  return out.str();
}

// Object 1 is the catalogue and object 2 the information dictionary.
std::string FileOf(const std::vector<std::string>& objects) {
  std::string body = "%PDF-1.4\n";
  std::ostringstream table;
  table << "xref\n0 " << objects.size() + 1 << "\n0000000000 65535 f \n" << std::setfill('0');
  for (size_t i = 0; i < objects.size(); ++i) {
    table << std::setw(10) << body.size() << " 00000 n \n";
    body += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  table << "trailer\n<< /Size " << objects.size() + 1 << " /Root 1 0 R /Info 2 0 R >>\nstartxref\n"
        << body.size() << "\n%%EOF\n";
  return body + table.str();
}

}  // namespace

std::string WritePlainPdf(const std::vector<Drawing::Page>& pages, const CDocumentInfo& job) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 3 0 R >>", Information(job), "",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"};
  std::string kids;
  for (const Drawing::Page& page : pages) {
    std::string content;
    for (const std::wstring& shape : page.shapes)
      content += Operators(shape);
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    objects.push_back(
        "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 792 612] /Resources << /Font << /F1 4 0 R >> >> /Contents " +
        std::to_string(objects.size()) + " 0 R >>");
    kids += std::to_string(objects.size()) + " 0 R ";
  }
  objects[2] = "<< /Type /Pages /Count " + std::to_string(pages.size()) + " /Kids [" + kids + "] >>";
  return FileOf(objects);
}

}  // namespace standin
