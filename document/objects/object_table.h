#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One value for each object number, in pages that exist only where a number is used: a look-up is as quick as in an
// array, and a file cannot claim much memory by naming a high number. Values never move.
template <class T>
class ObjectTable {
 public:
  // Null, or a default value, for a number that was never written.
  T* Find(uint32_t number) const {
    const size_t page = number / kPageSize;
    return page < pages_.size() && pages_[page] ? &(*pages_[page])[number % kPageSize] : nullptr;
  }

  T& operator[](uint32_t number) {
    const size_t page = number / kPageSize;
    if (page >= pages_.size())
      pages_.resize(page + 1);
    if (!pages_[page])
      pages_[page] = std::make_unique<Page>();
    return (*pages_[page])[number % kPageSize];
  }

  // Calls visit(number, value) in rising order, for default values too. The visitor may write to the table.
  template <class Visitor>
  void ForEach(Visitor visit) const {
    for (uint32_t page = 0; page < pages_.size(); ++page) {
      for (uint32_t i = 0; pages_[page] && i < kPageSize; ++i)
        visit(page * kPageSize + i, (*pages_[page])[i]);
    }
  }

 private:
  static constexpr uint32_t kPageSize = 128;
  using Page = std::array<T, kPageSize>;

  std::vector<std::unique_ptr<Page>> pages_;
};
