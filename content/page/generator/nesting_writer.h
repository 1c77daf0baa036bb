#pragma once

#include <optional>
#include <vector>

#include "content/page/generator/text_writer.h"

namespace content {

// Opens and closes the q levels of clips and the marked-content sequences between one object and the next, properly
// nested. A clip can be written again at no cost, but a sequence that was cut in two would repeat its MCID and its
// replacement text; so a sequence is opened only inside clips that outlast it.
class NestingWriter {
 public:
  using Clip = const VUZE_ClipPathData*;

  NestingWriter(Output& out, StateWriter& states, TextWriter& texts) : out_(out), states_(states), texts_(texts) {}

  // The object must lie in its holder's list. Writes nothing while clip and marks stay the same.
  void Enter(const VUZE_GraphicsObject& object);
  void CloseAll();
  // Whether OpenTextClip may open one more level.
  bool CanOpenTextClip() const;
  // Opens a level for the text block that is written next and clips as it is written. The block's objects lie in the
  // clip in force; once the block has ended, the level holds `made`, or is closed when that is null.
  void OpenTextClip(Clip made);
  // Takes a clip that every object's clip extends as in force already, as the form's own box is.
  void AssumeClip(Clip clip) { assumed_ = clip; }

 private:
  struct Level {
    Clip clip;  // In force inside the level.
    bool is_mark;
  };

  Clip CurrentClip() const { return levels_.empty() ? assumed_ : levels_.back().clip; }
  Clip ClipAroundMark(const VUZE_GraphicsObject& first, size_t depth) const;
  void CloseLevel();
  void CloseMarks(const VUZE_GraphicsObject& object);
  void OpenMarks(const VUZE_GraphicsObject& object);
  void WriteMark(const VUZE_ContentMarkItem& mark);
  // Answers the part of the clip that was in force before.
  Clip CloseClip(Clip target);
  void OpenClip(Clip target);
  void WriteClipElement(const VUZE_ClipPathData& element);
  void SettleTextClip();

  Output& out_;
  StateWriter& states_;
  TextWriter& texts_;
  std::vector<Level> levels_;
  std::vector<const VUZE_ContentMarkItem*> open_marks_;
  // The clip that the text block in the innermost level makes, while that block may still be open.
  std::optional<Clip> pending_text_clip_;
  Clip assumed_ = nullptr;
};

}  // namespace content
