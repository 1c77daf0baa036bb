#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "tests/redaction/redacted.h"

// Each case is redacted twice, with different secrets in the same place. If the two results are the same object for
// object, nothing of either secret is left, in whatever encoding.
struct SecretCase {
  const char* name;
  // The secret has six digits.
  std::function<Sample(const std::string& secret)> make;
  // Words of the first page that have to stay.
  std::vector<std::string> kept = {};
  CQX_RectF area = kArea;
  // Whether poppler too has to draw the rest as before; it paints the pixels that an area touches differently.
  bool by_poppler_too = false;
  // Whether mutool has to: it reads an inline stencil of JPEG 2000 data undecoded as bits, so the bytes that it draws
  // beside the area code what lies under it, and they change.
  bool by_mutool = true;
  // Whether the area is the marker's own box, under which mutool finds no text; of a turned marker it is a box around.
  bool upright = true;
};

class Secret : public testing::TestWithParam<SecretCase> {};
