#include "core/xml/data_accessor.h"

#include <algorithm>

int64_t CXML_DataBufAcc::SetPosition(int64_t position) {
  return position < 0 || position > Size() ? kInvalidStreamPosition : position_ = position;
}

bool CXML_DataBufAcc::LoadNextBlock(bool restart) {
  if (restart)
    position_ = 0;
  if (IsEOF())
    return false;
  position_ = Size();
  return true;
}

bool CXML_DataStmAcc::LoadNextBlock(bool restart) {
  block_start_ = restart ? 0 : GetPosition();
  const auto length = static_cast<size_t>(std::clamp<int64_t>(file_.GetSize() - block_start_, 0, sizeof block_));
  block_length_ = length > 0 && file_.ReadBlock(block_, block_start_, length) ? length : 0;
  return block_length_ > 0;
}
