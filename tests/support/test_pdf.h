#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/parser/parser.h"

// Small PDF files, made and opened in memory.

// Creates the module manager with the codecs unless that has been done. TestPdf calls it.
void StartDocumentLayer();

// The text of a stream object with the right "Length": StreamObject("/Subtype /Form", "0 0 m").
std::string StreamObject(std::string_view entries, std::string_view data);

// A file of the objects, numbered from 1, with a cross-reference table. Object 1 must be the catalog.
std::string BuildPdf(const std::vector<std::string>& objects, std::string_view trailer_entries = "");

// The catalog (1), the page tree (2), a US Letter page (3) with the given further entries, and its content (4).
// `more` are numbered from 5.
std::vector<std::string> OnePageObjects(std::string_view content = "", std::string_view page_entries = "",
                                        const std::vector<std::string>& more = {});

// A stream's decoded data.
std::string StreamText(const VUZE_Stream* stream);

// An open document and the bytes it is read from.
class TestPdf {
 public:
  explicit TestPdf(std::string bytes, const ParserCredentials& credentials = {},
                   const VUZE_ParserLoadSettings& settings = {});
  // A file of one empty page.
  TestPdf() : TestPdf(BuildPdf(OnePageObjects())) {}

  ParseResult Result() const { return result_; }
  VUZE_Parser& Parser() { return parser_; }
  VUZE_Document& Document() { return *parser_.GetDocument(); }
  VUZE_IndirectObjectStore& Store() { return Document().GetStore(); }

  // Null when there is no such object.
  VUZE_Object* Object(uint32_t number) { return Store().GetIndirectObject(number); }
  VUZE_Dictionary* Dict(uint32_t number) { return Object(number) ? Object(number)->GetDict() : nullptr; }
  VUZE_Stream* Stream(uint32_t number) { return ObjectCast<VUZE_Stream>(Object(number)); }

  // A new direct object from its text, with references into this document.
  std::unique_ptr<VUZE_Object> Parse(std::string_view text);
  // The same, added to the document.
  VUZE_Object* Add(std::string_view text) { return Store().Adopt(Parse(text)); }

  // The document written anew; empty when that fails.
  std::string Save(uint32_t flags = 0, bool reachable_only = false);

 private:
  std::string bytes_;
  VUZE_Parser parser_;
  ParseResult result_;
};
