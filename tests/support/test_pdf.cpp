/*
 * Composes small PDF files as text, opens them and writes them anew. OnePageObjects fixes the
 * object numbers by position, BuildPdf joins the objects and records their offsets, and TestPdf
 * parses the result from bytes that it owns.
 */
#include "tests/support/test_pdf.h"

#include <cstdio>
#include <utility>

#include "codec/module_registry.h"
#include "core/io/memory_stream.h"
#include "document/module_manager.h"
#include "document/objects/stream_reader.h"
#include "document/writer/creator.h"

void StartDocumentLayer() {
  // Created on the first call and released from its owner, so the registry lasts as long as the
  // process.
  static CCodec_ModuleRegistry* const codecs = CCodec_ModuleRegistry::Create().release();
  VUZE_ModuleManager& manager = VUZE_ModuleManager::Create();
  if (!manager.GetCodecModule())
    manager.SetCodecModule(codecs);
}

// The length covers the data alone, without the newline before "endstream": "0 0 m" gives 5.
std::string StreamObject(std::string_view entries, std::string_view data) {
  return "<< " + std::string(entries) + " /Length " + std::to_string(data.size()) + " >>\nstream\n" +
         std::string(data) + "\nendstream";
}

std::string BuildPdf(const std::vector<std::string>& objects, std::string_view trailer_entries) {
  // One more than the objects, because entry 0 heads the free list.
  const std::string size = std::to_string(objects.size() + 1);
  std::string file = "%PDF-1.7\n";
  std::string table = "xref\n0 " + size + "\n0000000000 65535 f \n";
  for (size_t i = 0; i < objects.size(); ++i) {
    char entry[32];
    // The offset is taken before the object is appended. Object 1 follows the 9 bytes of the
    // header line, so its entry starts with 0000000009. Each entry must be 20 bytes long, hence
    // the space before the newline.
    std::snprintf(entry, sizeof entry, "%010u 00000 n \n", static_cast<unsigned>(file.size()));
    table += entry;
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  // Joining makes a new string and leaves file unchanged, so its size is still the offset of the
  // table.
  return file + table + "trailer\n<< /Size " + size + " /Root 1 0 R " + std::string(trailer_entries) +
         " >>\nstartxref\n" + std::to_string(file.size()) + "\n%%EOF\n";
}

std::vector<std::string> OnePageObjects(std::string_view content, std::string_view page_entries,
                                        const std::vector<std::string>& more) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] >>",
      "<< /Type /Page /Parent 2 0 R /Contents 4 0 R " + std::string(page_entries) + " >>", StreamObject("", content)};
  objects.insert(objects.end(), more.begin(), more.end());
  return objects;
}

std::string StreamText(const VUZE_Stream* stream) {
  VUZE_StreamReader reader;
  // A failed load gives a marker text, which shows up in a test's comparison.
  return reader.LoadAllData(stream) ? std::string(reader.Span().begin(), reader.Span().end()) : "(unreadable)";
}

TestPdf::TestPdf(std::string bytes, const ParserCredentials& credentials, const VUZE_ParserLoadSettings& settings)
    : bytes_(std::move(bytes)) {
  StartDocumentLayer();
  parser_.SetCredentials(credentials);
  parser_.GetLoadSettings() = settings;
  // Reads from the member, as the argument has been moved from. bytes_ is declared before parser_
  // and so outlives it. A failed parse does not throw; Result tells of it.
  result_ = parser_.StartParseInternal(QxCreateMemoryReader(CQX_ByteStringView(bytes_).Bytes()));
}

std::unique_ptr<VUZE_Object> TestPdf::Parse(std::string_view text) {
  return VUZE_SyntaxParser(CQX_ByteStringView(text).Bytes()).ReadObject(&Store());
}

std::string TestPdf::Save(uint32_t flags, bool reachable_only) {
  const ReleasePtr<IQX_MemoryStream> target = QxCreateMemoryStream(/*consecutive=*/true);
  VUZE_Creator creator(&Document());
  creator.SetReachableOnly(reachable_only);
  if (!target || !creator.Create(*target, flags))
    return {};
  // The first block is read up to the full size, which relies on the stream being consecutive.
  return {target->GetFirstBlock(), target->GetFirstBlock() + target->GetSize()};
}
