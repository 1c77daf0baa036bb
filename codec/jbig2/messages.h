#pragma once

#include "core/memory/object.h"

// Receives the decoder's messages, as printf formats with their arguments.
class CJBig2_Module {
 public:
  virtual ~CJBig2_Module() = default;

  virtual void Error(const char* format, ...) = 0;
  virtual void Warn(const char* format, ...) = 0;
};

// The PDF library reports a failed image by its result alone.
class VUZE_Jbig2Interface final : public CQX_Object, public CJBig2_Module {
 public:
  void Error(const char*, ...) override {}
  void Warn(const char*, ...) override {}
};
