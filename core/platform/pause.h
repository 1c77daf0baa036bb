#pragma once

#include "core/memory/object.h"

// Asked by progressive work between its steps. A null pause object means never stop.
class IQX_Pause {
 public:
  virtual ~IQX_Pause() = default;

  // True when the work is to return now and be continued later.
  virtual bool ShouldPause() = 0;
};

// Pauses after every step.
class CQX_Pause : public IQX_Pause, public CQX_Object {
 public:
  bool ShouldPause() override { return true; }
};
