#pragma once

#include <algorithm>

#include "core/memory/allocator.h"
#include "core/text/string_view.h"

// A terminated text in an allocator's memory. It does not remember the allocator and has no destructor: its owner
// passes the same allocator to every call, and ends with Empty().
template <class Char>
class ArenaString {
 public:
  using View = BasicStringView<Char>;

  // False, with the string left empty, when memory is short.
  bool Set(View text, IQX_Allocator* allocator) {
    Char* copy = nullptr;
    if (!text.empty())
      copy = static_cast<Char*>(QxAllocWithAllocator((text.size() + 1) * sizeof(Char), allocator));
    if (copy)
      *std::copy(text.begin(), text.end(), copy) = 0;
    Empty(allocator);
    text_ = copy;
    length_ = copy ? text.size() : 0;
    return length_ == text.size();
  }

  void Empty(IQX_Allocator* allocator) {
    QxFreeWithAllocator(text_, allocator);
    *this = ArenaString();
  }

  void TrimRight(View set) {
    length_ = AsView().find_last_not_of(set) + 1;
    if (text_)
      text_[length_] = 0;
  }

  int GetLength() const { return static_cast<int>(length_); }
  bool IsEmpty() const { return length_ == 0; }
  View AsView() const { return View(text_, length_); }
  operator View() const { return AsView(); }

 private:
  Char* text_ = nullptr;
  size_t length_ = 0;
};

using CQX_ArenaByteString = ArenaString<char>;
using CQX_ArenaWideString = ArenaString<QxWChar>;
