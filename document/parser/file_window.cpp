#include "document/parser/file_window.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr size_t kMinWindowSize = 1024;

}  // namespace

std::span<const uint8_t> FileWindow::Move(int64_t position, size_t wanted) {
  if (position < 0 || position >= length_)
    return {};
  if (position >= start_ && End() == length_)
    return view_.subspan(position - start_);

  const size_t doubled = 2 * view_.size();
  const bool reads_on = static_cast<uint64_t>(std::abs(position - start_)) <= doubled;
  size_t size = std::clamp(std::max(reads_on ? doubled : 0, wanted), kMinWindowSize, kMaxSize);
  size = std::min<uint64_t>(size, length_ - position);
  view_ = {};
  start_ = position;
  if (buffer_.empty() && !buffer_.AllocateUninitialized(kMaxSize)) {
    failed_ = true;
  } else if (ReadBlock(position, buffer_.Span().first(size))) {
    view_ = buffer_.Span().first(size);
  }
  return view_;
}

bool FileWindow::ReadBlock(int64_t position, std::span<uint8_t> destination) {
  if (!RangeFits(position, destination.size(), length_))
    return false;
  if (destination.empty())
    return true;
  if (RangeFits(position - start_, destination.size(), view_.size())) {
    std::copy_n(view_.data() + (position - start_), destination.size(), destination.data());
    return true;
  }
  const bool read = file_->ReadBlock(destination.data(), header_offset_ + position, destination.size());
  failed_ |= !read;
  return read;
}
