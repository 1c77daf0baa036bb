#pragma once

#include <optional>
#include <string>

#include "core/geometry/precise_matrix.h"
#include "pdf/page/generator/state_writer.h"
#include "pdf/page/objects/text_object.h"

namespace content {

// Writes text objects, keeping those of one parsed block in one BT ... ET. The block stays open after each object:
// call EndText before writing anything that may not stand inside it.
class TextWriter {
 public:
  TextWriter(Output& out, StateWriter& states) : out_(out), states_(states) {}

  // Whether the object cannot join the open block.
  bool NeedEndText(const VUZE_GraphicsObject& object) const;
  void WriteTextObject(const VUZE_TextObject& text);
  // A block of its own that adds the glyphs to the clip.
  void WriteClipTexts(const ClipTextGroup& texts);
  // Does nothing when no block is open.
  void EndText();

 private:
  void WriteTextCTM(const CQX_AffineMatrix& ctm);
  void BeginText();
  void WriteTextPosition(const VUZE_TextObject& text);
  bool ContinuesPrevious(const VUZE_TextObject& text) const;
  void WriteTextCodes(const VUZE_TextObject& text);

  Output& out_;
  StateWriter& states_;
  bool is_open_ = false;
  // The last object written in the open block.
  const VUZE_TextObject* previous_ = nullptr;
  // Undoes the CTM of a block of stroked text, which lies in a q level of its own.
  std::optional<PreciseMatrix> inverse_ctm_;
  // As the reader will have it, in the space of the text matrix without its translation.
  PrecisePoint line_start_;
  std::string string_bytes_;
};

}  // namespace content
