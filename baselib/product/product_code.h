#pragma once

#include <cstdint>

// A product of the suite. The numbers are shared with the suite's other components. A number that is not listed is
// allowed and, unless a function says otherwise, stands for the reader.
enum class ProductCode : uint32_t {
  Editor = 1,
  Reader = 2,
  RedactionAddOn = 3,
  // These two are installed in the editor's folder but described by the reader's key.
  BundledReader = 4,
  BundledPrinter = 5,
  ReaderPlus = 6,
};
