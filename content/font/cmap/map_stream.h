#pragma once

#include "document/objects/stream_reader.h"

namespace font {

// The decoded data of a CMap, ToUnicode or CIDToGIDMap stream; empty when it is damaged. The limit is far above what
// 65,536 codes need, and keeps a small compressed stream from growing into huge tables.
inline HeapBytes ReadMapStream(const VUZE_Stream& stream) {
  constexpr int64_t kMaxSize = 32 << 20;
  VUZE_StreamReader reader;
  reader.SetSizeLimit(kMaxSize);
  return reader.LoadAllData(&stream) ? reader.DetachData() : HeapBytes();
}

}  // namespace font
