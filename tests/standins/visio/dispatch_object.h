#pragma once

#include <functional>
#include <string>
#include <vector>

#include "addin/com/automation.h"

namespace standin {

// In the order in which they were written; a put's value comes last.
using Arguments = std::vector<Variant>;

struct Member {
  std::wstring name;
  // Reads the property or runs the method. A ComError becomes the call's result.
  std::function<Variant(const Arguments&)> get;
  std::function<void(const Arguments&)> put = nullptr;
};

// An object that has nothing but IDispatch, and is as strict about puts as Office is.
Automation MakeObject(std::vector<Member> members);

}  // namespace standin
