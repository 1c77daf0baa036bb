#pragma once

#include <cstddef>

struct ParseOptions {
  // Skips paths, shadings, images, dashes and colour spaces; clipping text still becomes objects.
  bool text_only = false;
  bool marked_content = true;
  // Otherwise a form's objects go into the holder that draws it.
  bool forms_as_objects = true;
  // Fills the holder's used names.
  bool collect_names = true;
  // The parse fails once the bytes read and the memory of the objects made, forms included, add up to this. Forms
  // that draw each other repeatedly would otherwise let a small file take any amount of time and memory.
  size_t budget = size_t{1} << 30;
};
