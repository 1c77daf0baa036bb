#include <cstdlib>

#include "core/io/memory_stream.h"
#include "core/xml/element_node.h"

namespace {

CQX_ByteString Written(const XmlElementPtr& root) {
  CQX_ByteString text;
  if (root && !root->Serialize(text))
    std::abort();
  return text;
}

}  // namespace

// The first byte holds the options. Memory and file must give the same tree, and what is written must parse again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  const bool white_space = data[0] & 1, references = data[0] & 2, formatting = data[0] & 4;
  const std::span<const uint8_t> xml(data + 1, size - 1);
  size_t parsed = 0;
  const CQX_ByteString text =
      Written(CXML_ElementNode::Parse(xml.data(), xml.size(), white_space, &parsed, nullptr, references, formatting));
  const CQX_ByteString from_file = Written(
      CXML_ElementNode::Parse(QxCreateMemoryReader(xml).get(), white_space, nullptr, nullptr, references, formatting));
  if (parsed > xml.size() || text != from_file ||
      (!text.IsEmpty() && !CXML_ElementNode::Parse(text.data(), text.size())))
    std::abort();
  return 0;
}
