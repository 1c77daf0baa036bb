#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/io/memory_stream.h"
#include "document/syntax/serializer.h"
#include "tests/support/files.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

// Files with updates, object streams and damage, and qpdf as the judge of what the writer makes.
namespace test {

// An empty text frees the object.
using NumberedObjects = std::map<uint32_t, std::string>;

inline std::string Text(const VUZE_Object* object) {
  CQX_ByteTextBuffer text;
  return std::string(PDF_SerializeObject(text, object).GetByteStringView());
}

inline bool Contains(const std::string& text, std::string_view part) {
  return text.find(part) != text.npos;
}

// Replaces the last occurrence, which must exist.
inline std::string Replaced(std::string text, std::string_view old_part, std::string_view new_part) {
  return text.replace(text.rfind(old_part), old_part.size(), new_part);
}

inline std::string Padded(size_t value, int digits) {
  const std::string text = std::to_string(value);
  return std::string(digits - text.size(), '0') + text;
}

inline std::string LastXRefOffset(const std::string& file) {
  return std::to_string(std::stoll(file.substr(file.rfind("startxref") + 9)));
}

inline size_t AppendObject(std::string& file, uint32_t number, const std::string& text) {
  const size_t offset = file.size();
  file += std::to_string(number) + " 0 obj\n" + text + "\nendobj\n";
  return offset;
}

inline std::string WithTableUpdate(std::string file, const NumberedObjects& objects, const std::string& entries = "") {
  const std::string trailer =
      "trailer << /Size 100 /Root 1 0 R /Prev " + LastXRefOffset(file) + " " + entries + " >>\n";
  std::string table = objects.empty() ? "xref\n0 0\n" : "xref\n";
  for (const auto& [number, text] : objects) {
    table += std::to_string(number) + " 1\n";
    table += text.empty() ? "0000000000 65535 f \n" : Padded(AppendObject(file, number, text), 10) + " 00000 n \n";
  }
  return file + table + trailer + "startxref\n" + std::to_string(file.size()) + "\n%%EOF\n";
}

// An update that puts the objects into object stream `number`; its cross-reference stream gets the number after.
inline std::string WithStreamUpdate(std::string file, uint32_t number, const NumberedObjects& objects) {
  const std::string previous = LastXRefOffset(file);
  std::string header, data, index, rows;
  const auto add_row = [&](uint32_t object, char type, size_t location, int place) {
    index += std::to_string(object) + " 1 ";
    rows += {type, char(location >> 16), char(location >> 8), char(location), char(place)};
  };
  int count = 0;
  for (const auto& [member, text] : objects) {
    add_row(member, text.empty() ? 0 : 2, text.empty() ? 0 : number, count);
    if (text.empty())
      continue;
    header += std::to_string(member) + " " + std::to_string(data.size()) + " ";
    data += text + " ";
    ++count;
  }
  const std::string entries = "/Type /ObjStm /N " + std::to_string(count) + " /First " + std::to_string(header.size());
  add_row(number, 1, AppendObject(file, number, StreamObject(entries, header + data)), 0);
  const size_t start = AppendObject(
      file, number + 1,
      StreamObject("/Type /XRef /Size 100 /Root 1 0 R /W [1 3 1] /Index [" + index + "] /Prev " + previous, rows));
  return file + "startxref\n" + std::to_string(start) + "\n%%EOF\n";
}

// Runs qpdf on a file; the options come between its name and the output's, which is standard output.
inline ToolResult RunQpdf(const std::string& file, std::vector<std::string> options) {
  const ScratchFolder folder;
  options.insert(options.begin(), {"qpdf", folder.Write("in.pdf", file)});
  return RunTool(options);
}

inline std::string ConvertedByQpdf(const std::string& file, std::vector<std::string> options) {
  options.push_back("-");
  return RunQpdf(file, options).out;
}

// Decrypted and decoded, with everything that is in the file; or qpdf's complaint, if it has any.
inline std::string ExpandedByQpdf(const std::string& file, const std::string& password = "") {
  const ToolResult result = RunQpdf(file, {"--password=" + password, "--decrypt", "--qdf", "--preserve-unreferenced",
                                           "--object-streams=disable", "--normalize-content=n", "-"});
  return result.exit_code == 0 ? result.out : "qpdf complains: " + result.err;
}

// A file in memory that counts the bytes read from it, and can be made to fail.
class WatchedFile final : public IQX_FileRead {
 public:
  explicit WatchedFile(std::string bytes) : bytes_(std::move(bytes)) {}

  void Release() override {}
  bool IsEOF() override { return false; }
  int64_t GetPosition() override { return 0; }
  int64_t GetSize() override { return std::ssize(bytes_); }
  size_t ReadBlock(void*, size_t) override { return 0; }
  bool ReadBlock(void* buffer, int64_t offset, size_t size) override {
    bytes_read += size;
    return !fails && RangeFits(offset, size, GetSize()) &&
           bytes_.copy(static_cast<char*>(buffer), size, offset) == size;
  }

  size_t bytes_read = 0;
  bool fails = false;

 private:
  const std::string bytes_;
};

inline constexpr VUZE_ParserLoadSettings kStreamsStayInFile = {.max_in_memory_stream_length = 0};

}  // namespace test
