#pragma once

#include <cstdint>
#include <memory>

#include "core/memory/object.h"

class IQX_Pause;
class VUZE_FormXObject;
class VUZE_Page;

enum class GeneratorStatus : int32_t { ToBeContinued = 1, Failed = 4, Done = 5 };

// Writes the objects of a page or form back as its one content stream, and enters what they use in its resources.
// Nested forms are not written: generate a changed form before the content that draws it. A generator runs once, and
// the objects must not change meanwhile. After a failure the old content is still in place.
class VUZE_ContentGenerator : public CQX_Object {
 public:
  explicit VUZE_ContentGenerator(VUZE_Page* page);
  explicit VUZE_ContentGenerator(VUZE_FormXObject* form);
  ~VUZE_ContentGenerator();

  // False without a holder that is bound to a dictionary, and for one whose parse has failed or is under way.
  [[nodiscard]] bool Start();
  // Asks the pause after each object.
  [[nodiscard]] GeneratorStatus Continue(IQX_Pause* pause = nullptr);
  [[nodiscard]] bool GenerateAll() { return Start() && Continue() == GeneratorStatus::Done; }

 private:
  class Run;

  VUZE_Page* page_ = nullptr;
  VUZE_FormXObject* form_ = nullptr;
  std::unique_ptr<Run> run_;
  GeneratorStatus status_ = GeneratorStatus::Failed;
};
