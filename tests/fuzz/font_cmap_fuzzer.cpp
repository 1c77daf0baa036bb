// An embedded CMap, whose text also serves as a string to cut into codes.

#include <cstdlib>

#include "content/font/cmap/cmap.h"
#include "document/objects/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VUZE_Stream stream;
  if (!stream.SetData(std::span(data, size)))
    return 0;
  VUZE_CMap cmap;
  cmap.LoadEmbedded(stream);
  const Codespace& codespace = cmap.GetCodespace();
  for (size_t offset = 0; offset < size;) {
    const uint32_t code = codespace.GetNextCode({data, size}, offset);
    const size_t length = codespace.CodeLength(code);
    // A code must fit the bytes that it is written back with.
    if (length == 0 || length > 4 || uint64_t{code} >> 8 * length)
      std::abort();
    cmap.CIDFromCode(code);
  }
  // The cut by the mappings' bytes takes at least one byte of the string and no more than it has.
  const CQX_ByteStringView bytes(reinterpret_cast<const char*>(data), size);
  for (size_t offset = 0; offset < size;) {
    const size_t length = cmap.NextMappedCode(bytes, offset).length;
    if (length == 0 || length > 4 || offset + length > size)
      std::abort();
    offset += length;
  }
  return 0;
}
