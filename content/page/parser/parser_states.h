#pragma once

#include "content/page/objects/summed_position.h"
#include "content/page/objects/text_object.h"
#include "content/page/state/graphic_states.h"
#include "core/geometry/precise_matrix.h"

// Where text stands, and all that is summed or kept of how it got there. Viewers keep it through a Q: the text state
// that q saves is only its parameters.
struct VUZE_TextPlace {
  PreciseMatrix text_matrix;
  // Both in the space of `text_matrix`.
  PrecisePoint text_position;
  PrecisePoint line_start;
  // The line moves since the text matrix was set, and those kept of them.
  int moves_since_matrix = 0;
  std::shared_ptr<VUZE_TextObject::LineMoves> line_moves;
  // Text was shown since the last of them.
  bool line_shows_text = false;
  // Where readers sum the text position to; none where they may differ or the text matrix does more than move.
  std::optional<SummedLine> summed_line;
  std::optional<SummedPosition> summed_position;
  // How far from the text position viewers have it, for codes of disputed widths since the line start, in the space of
  // `text_matrix`.
  ReaderShift shift;
  // The last font since the line start that the resources lack, whose text poppler skipped.
  CQX_ByteString skipped_font;
  // Since the text matrix was set, poppler skipped a move to the next line in such a font.
  bool skipped_line_move = false;
  // How far from the text position and from the line start poppler has them, for the moves and the text that it
  // skipped since the text matrix was set, in the space of `text_matrix`.
  PrecisePoint poppler_offset;
  PrecisePoint poppler_line_offset;
  // poppler's text position is the current point of a path made since the line start, in the space that the CTM maps:
  // where that was, and where the text position was then.
  std::optional<PrecisePoint> poppler_point;
  PrecisePoint position_at_poppler_point;
  bool poppler_point_shown_from = false;
  // mutool's text matrix is one that a form drawn in the text block left, till a Tm sets it, and one that poppler's
  // cannot be told from by an offset.
  bool mutool_matrix_of_form = false;
  // Vertical text on the line since its start holds strings that poppler cuts into other codes.
  bool cut_apart_before = false;
  // Where a form drawn in the text block left mutool's text matrix, of the same linear part as poppler's, which
  // keeps the block's own: how far from the text position and from the line start poppler has them, in the space that
  // the text matrix maps to, till a Tm sets both; and whether text was shown since the form.
  std::optional<PrecisePoint> poppler_form_offset;
  std::optional<PrecisePoint> poppler_form_line_offset;
  bool poppler_form_shown_from = false;
  // Where that matrix turns or scales otherwise than poppler's, poppler's, the block's own: both offsets are then in
  // the space of text, poppler's from mutool's, as both viewers move and advance by the same numbers each in its own.
  std::optional<PreciseMatrix> poppler_form_matrix;
  // The content of a form drawn in a text block showed text or moved from the place that the block left, before a BT
  // or Tm of its own: mutool draws it there.
  bool uses_place_of_block = false;

  // At a new line, both viewers start from the text position again.
  void StartLineShift() {
    shift = {};
    cut_apart_before = false;
    skipped_font.Empty();
    poppler_offset = poppler_line_offset;
    poppler_point.reset();
    poppler_form_offset = poppler_form_line_offset;
  }
};

// All that the q operator saves, and the text's place, which the Q operator leaves as it is.
struct VUZE_ParserStates : VUZE_GraphicStates, VUZE_TextPlace {
  PreciseMatrix ctm;
  // The CTM with which the content began, to which patterns are fixed.
  PreciseMatrix parent_matrix;
  double leading = 0;
  double rise = 0;
  double horizontal_scale = 1;
  // The spacing as poppler has it, which a " that it skips does not set.
  float poppler_char_spacing = 0, poppler_word_spacing = 0;
  // mutool's line width, where it read a w otherwise than poppler, whose width the stroke state holds.
  std::optional<float> mutool_line_width;
  // mutool clipped to a lone move, where poppler read no path: it draws nothing more till a Q.
  bool mutool_clips_everything = false;
};
