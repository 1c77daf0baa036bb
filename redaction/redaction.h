#pragma once

#include <cstddef>
#include <cstdint>

#include "core/memory/release_ptr.h"
#include "redaction/redaction_names.h"

class VUZE_Document;

using RedactProgressProc = void (*)(int percent, void* user_data);

// Removes the text, paths, image pixels and links that lie under a document's markers, the paths filled in the marker
// colour, and paints a box over each. Colours are 0x00BBGGRR, and black until they are set.
class IRedaction {
 public:
  virtual void Release() = 0;

  // The marker colour.
  virtual void SetFillColor(const uint32_t& color) = 0;
  // The colour of the boxes and of the pixels under them.
  virtual void SetOption(const uint32_t& color) = 0;
  // A page that already has names keeps them.
  virtual void SetAreas(const RedactionNames& names) = 0;
  // The most bytes that one Redact may hold in decoded and replaced images; kDefaultMemoryBudget until it is set. A
  // document that would need more is not redacted.
  virtual void SetMemoryBudget(size_t bytes) = 0;

  // Leaves room for Visio beside it in a 64-bit process.
  static constexpr size_t kDefaultMemoryBudget = size_t{1} << 30;

  // Without `color_only`, the names narrow the markers down as far as the structure tree accounts for them. Without
  // `check_shared_images`, an image is painted for all its uses.
  //
  // What was removed still lies unlinked among the document's objects: write it with VUZE_Creator::SetReachableOnly.
  // After false the document is redacted in part and must not be written. A document without markers gives true.
  [[nodiscard]] virtual bool Redact(VUZE_Document* document, RedactProgressProc progress, void* user_data,
                                    bool color_only, bool check_shared_images) = 0;
  // After false, what stopped the run and where, in a line that lasts until the next Redact.
  virtual const char* FailureReason() const = 0;

 protected:
  virtual ~IRedaction() = default;
};

// Null when memory is short.
ReleasePtr<IRedaction> CreateRedaction();
