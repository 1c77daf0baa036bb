#include "baselib/paper/paper_filter.h"

namespace {

// Only the length of a key is fixed, not its name.
constexpr size_t kSwitchKeyLength = 7;
constexpr size_t kFlagsKeyLength = 6;

std::wstring TakeLine(std::string_view& file) {
  std::string_view line = file.substr(0, file.find('\n'));
  file.remove_prefix(std::min(line.size() + 1, file.size()));
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  return Utf8ToWide(line);
}

int NumberAfterKey(const std::wstring& line, size_t key_length) {
  return line.find(L':') == key_length ? ParseLeadingInt(line.substr(key_length + 1)) : 0;
}

}  // namespace

PaperFilter ReadPaperFilterList(std::string_view file) {
  PaperFilter filter;
  TakeLine(file);
  if (NumberAfterKey(TakeLine(file), kSwitchKeyLength) == 1)
    filter.flags = NumberAfterKey(TakeLine(file), kFlagsKeyLength);
  while ((filter.flags & PaperFilter::kHideListed) && !file.empty())
    filter.names.insert(TakeLine(file));
  return filter;
}
