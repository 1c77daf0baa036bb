#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "document/parser/cross_ref_table.h"
#include "document/parser/syntax_parser.h"

struct RepairScanResult {
  struct ObjectStream {
    uint32_t number;
    int64_t offset;
  };

  // The objects that lie in the file itself; of two with one number, the later.
  CrossRefTable table;
  // In file order. They may be encrypted, so their members are left to the caller.
  std::vector<ObjectStream> object_streams;
  // Put together from the trailers and cross-reference streams, or made up when there are none.
  std::unique_ptr<VUZE_Dictionary> trailer;
  // The number of the last catalog, or 0.
  uint32_t catalog = 0;
};

// Finds a file's objects without its cross-reference data, in one pass that loads nothing into the store. The
// trailer's references point into the store. The parser's position is kept.
RepairScanResult PDF_ScanForObjects(VUZE_SyntaxParser& syntax, VUZE_IndirectObjectStore& store);

// Whether the tokens between two positions include an object header.
bool FindObjectHeadersInRange(VUZE_SyntaxParser& syntax, int64_t start, int64_t end);

// Whether a token after "%%EOF" shows that what follows is no PDF: it is empty, or a number like 1.2.3.
bool PDF_IsJunkToken(CQX_ByteStringView token);
