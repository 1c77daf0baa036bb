#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include "content/font/font.h"
#include "content/page/generator/state_writer.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/summed_position.h"
#include "content/page/objects/text_object.h"
#include "core/geometry/precise_matrix.h"
#include "document/objects/stream.h"

namespace content {

// Written in a text block, this has mutool apply the clip of the text that clipped there since it last did, and
// changes nothing else in any reader.
inline constexpr const char* kAppliesClipText = "1 0 0 1 0 0 cm ";

// Writes text objects, keeping those of one parsed block in one BT ... ET. The block stays open after each object:
// call EndText before writing anything that may not stand inside it.
class TextWriter {
 public:
  TextWriter(Output& out, StateWriter& states) : out_(out), states_(states) {}

  // Whether the object cannot join the open block.
  bool NeedEndText(const VUZE_GraphicsObject& object) const {
    return previous_object_ ? !Joins(*previous_object_, object) : !StartsObjectsOfClippingBlock(object);
  }
  // Whether `next` can follow `previous` in one block.
  static bool Joins(const VUZE_TextObject& previous, const VUZE_GraphicsObject& next);
  bool IsOpen() const { return is_open_; }
  // Whether the open block holds the text that mutool draws within `form`, drawn in the parsed block after it, and no
  // other, so that the form drawn next in it has mutool draw that text as before.
  bool HoldsTextDrawnIn(const VUZE_FormObject& form) const;
  // Whether `form`, drawn next after `last` in its parsed block, can be drawn in the block written of `last`.
  static bool DrawsInBlockOf(const VUZE_TextObject& last, const VUZE_FormObject& form);
  // Makes the next block, that of `run`, clip as the parsed one did (ISO 32000-1, 9.3.6): its texts keep their own
  // modes, and the texts of `made` that no object of the run shows go in their places in mode 7. Its ET then leaves
  // `made` in force, or the clip of the run's own glyphs when `made` is null. False, changing nothing, when the run
  // cannot be written so.
  [[nodiscard]] bool BeginClippingBlock(const ClipTextGroup* made, std::span<const VUZE_TextObject* const> run);
  // Opens at `drawing`, a path or shading drawn in a parsed block that clips before any of its runs that draw, the
  // block whose texts `made` clips by: they go in their places in mode 7. The caller has opened the level that holds
  // the clip. False where the block cannot be written so, or `drawing` not drawn in it.
  // `run` holds the block's text objects after it.
  static bool CanBeginClippingBlockAt(const ClipTextGroup& made, const VUZE_GraphicsObject& drawing,
                                      std::span<const VUZE_TextObject* const> run);
  void BeginClippingBlockAt(const ClipTextGroup& made, const VUZE_GraphicsObject& drawing,
                            std::span<const VUZE_TextObject* const> run);
  // Whether `drawing` was drawn in the parsed block of the open one that clips, in its space, clip and marks, after
  // the runs written so far or some of those still to come, which are then written: mutool then clips it by the text
  // before it, and poppler not, as before (VUZE_ObjectContext::clipping_block).
  bool TakesDrawing(const VUZE_GraphicsObject& drawing);
  void WriteTextObject(const VUZE_TextObject& text);
  // A block of its own that adds the glyphs to the clip.
  void WriteClipTexts(const ClipTextGroup& texts);
  // Does nothing when no block is open.
  void EndText();
  // A form that paints nothing and runs `content`, which sets mutool's text matrix, the line's start or the text
  // position where the form is drawn in a text block; poppler takes them back after it. One for each content.
  VUZE_Stream& FormOfTextPlace(const CQX_ByteTextBuffer& content);
  // Writes each CTM as the content of a form gave it, in the form's own space, which `to_form` takes the holder's to.
  void WriteInFormSpace(const PreciseMatrix& to_form) { to_form_ = to_form; }

 private:
  void WriteTextCTM(const PreciseMatrix& ctm);
  PreciseMatrix InFormSpace(const PreciseMatrix& ctm) const;
  void WriteClipCTM(const PreciseMatrix& ctm);
  void NoteClippingBlock(const VUZE_TextObject& text, const VUZE_ClipPathData* clip);
  void WriteClipAppliedBefore(const VUZE_TextObject& text);
  // Whether `object` is the first text object of the open block that clips, begun at a path or shading drawn in it.
  bool StartsObjectsOfClippingBlock(const VUZE_GraphicsObject& object) const;
  // Keeps the runs of `run` that clip in `made`, or all where it is null, as those the block writes in their modes,
  // and the other texts of `made` as those that only clip.
  void TakeClippingRuns(const ClipTextGroup* made, std::span<const VUZE_TextObject* const> run);
  void BeginText();
  void WriteTextPosition(const VUZE_TextObject& text);
  // With the TJ adjustment, in thousandths of the font size, that the run would be written after.
  bool ContinuesPrevious(const VUZE_TextObject& text, float adjustment) const;
  // Whether the run's adjustments before it, written as one number, take readers' sums where they summed its start;
  // true where the sums are not known.
  bool AdjustmentReachesSum(const VUZE_TextObject& text) const;
  // Places a run that text before it on its line led to by adjustments that readers sum to where they summed it.
  bool ReachesBySums(const VUZE_TextObject& text);
  // Whether the run may be placed so: it continues a line that moves alone placed, and readers' sums of it are known.
  bool PlacesBySums(const VUZE_TextObject& text) const;
  // Places a run that viewers may put elsewhere on its line by an adjustment from the text written before it there.
  bool FollowsOnItsLine(const VUZE_TextObject& text);
  // The same where nothing of its line is written before it: from the line's start.
  bool FollowsItsLineStart(const VUZE_TextObject& text, bool keeps_matrix);
  // Sets a carrier before the run, where viewers disputed the widths of what lay between it and the text at `after`,
  // which the layout put `layout_way` before it; false where there is none to set.
  bool PlaceCarrier(const VUZE_TextObject& text, const ReaderShift& after, double layout_way);
  // Carries the difference of the viewers' distances from the layout to the run, where an earlier font of its line that
  // the resources lack lets the move be one that poppler skips.
  bool CarriesBySkippedFont(const VUZE_TextObject& text, double as_double, double as_single);
  // Whether viewers moved on from the text written last to the run by distances that differ, each by its own widths.
  bool ViewersDisputeTheWayTo(const VUZE_TextObject& text) const;
  // Places a run whose line lost the text before it by the move to its line's start and adjustments on from there.
  bool MovesToItsLineFirst(const VUZE_TextObject& text);
  // The same by the content's own Tm and line moves.
  bool PlacesFromLineStart(const VUZE_TextObject& text);
  // Places a run by moves of the line start to where readers summed it, which no adjustments reach: past text cut out
  // whose widths the two kinds of reader round apart.
  bool MovesToItsSum(const VUZE_TextObject& text);
  // The way to the run's line start by the content's own Tm and line moves: on from the line that the reader is on
  // where it is one of theirs, else from their Tm. None where they are not known or lead elsewhere.
  struct LineByMoves {
    const VUZE_TextObject::LineMoves* moves = nullptr;
    size_t from = 0, to = 0;
    std::optional<PreciseMatrix> matrix;
    // The way goes from the Tm, or from the BT, of the moves.
    bool replays = false;
    // Where the reader then has the line start, in the space of the text matrix without its translation, and its sums.
    PrecisePoint start;
    std::optional<SummedLine> summed;
    // The reader's text position is then at the line start.
    bool at_line_start = false;
    // Where the content's moves would tell where text cut out began: those written in their place, which readers sum
    // to where they summed the content's.
    std::vector<TextMove> in_place_of_moves;
  };
  std::optional<LineByMoves> ByItsLineMoves(const VUZE_TextObject& text);
  // With a move as a ' or " of no text where the content made it one that poppler skips: the last one in the run's
  // font where the resources lack it, any other in a font that no resource names.
  void WriteLineByMoves(const LineByMoves& way, const VUZE_TextObject& text);
  // In the run's font, or in the one named.
  void WriteSkippedQuote(const VUZE_TextObject& text, const CQX_ByteString& font_name = {});
  // A name of no font that a viewer would find for the content.
  const CQX_ByteString& NameOfNoFont();
  // The places along their lines of the starts of the lines that the runs of a block stand on, in the space of a line
  // matrix without its translation, for text along its lines or down its columns.
  using LineStartsKey = std::tuple<double, double, double, double, bool>;
  static LineStartsKey KeyOfLineStarts(const VUZE_TextObject& text);
  const std::set<double>* FindLineStarts(const VUZE_TextObject& text);
  // Whether any of the line starts `passed`, which no run written stands at, would tell where text cut out began.
  bool TellsOfTextCutOut(const VUZE_TextObject& text, std::span<const PrecisePoint> passed, PrecisePoint line_start);
  // Writes a Tm, with the reader's line start and sums it sets.
  void WriteLineMatrix(const PreciseMatrix& written, PrecisePoint start);
  // Writes a Td, and moves the reader's line start and sums with it.
  void WriteMove(const TextMove& move);
  void TakeMove(const TextMove& move);
  // The adjustments before the run and those that take both sums from `from` to where readers summed its start.
  std::optional<SizedSplit> AdjustmentsReaching(const VUZE_TextObject& text, SummedPosition from) const;
  // Makes them those written before the next run's strings.
  void TakeLeading(SizedSplit split, float font_size);
  // Writes those of another size than the run's font size in a TJ of their own.
  void WriteSizedLeading(const VUZE_TextObject& text);
  void WritePopplerStart(const VUZE_TextObject& text);
  void WritePopplerTextMatrix(const VUZE_TextObject& text);
  // A code invisible in the font whose width viewers dispute, written at a size that makes them dispute the advance
  // past text cut out as they disputed the widths of what was cut.
  void WriteCarrier(const VUZE_TextObject& text);
  void ReachExactlyPastCarrier(const VUZE_TextObject& text);
  // The carrier of an adjustment alone in the font that the resources lack.
  void WriteSkippedFontCarrier(const VUZE_TextStateData& state);
  void WriteTextCodes(const VUZE_TextObject& text);
  // Moves the reader's summed position past the text just written.
  void SumWritten(const VUZE_TextObject& text);
  void WriteClipText(const VUZE_TextObject& text);
  // Those of the open clipping block's texts that only clip and come before the run.
  void WriteClipTextsBefore(int32_t run);
  TextRenderMode WrittenMode(const VUZE_TextObject& text) const;

  Output& out_;
  StateWriter& states_;
  // Forms that set mutool's text matrix and paint nothing, by their content; the Output names each once.
  std::map<std::string, std::unique_ptr<VUZE_Stream>, std::less<>> matrix_forms_;
  bool is_open_ = false;
  // The parsed run that the open block began with.
  int32_t first_run_in_block_ = 0;
  // The last text written in the open block, which places the next, and the last of its objects, which the next must
  // join; they differ after text that only clips.
  const VUZE_TextObject* previous_ = nullptr;
  const VUZE_TextObject* previous_object_ = nullptr;
  // The open block is written under its texts' CTM, in a q level of its own; or, where that level would take away the
  // clip that the block makes, with the CTM folded into each text matrix.
  bool in_ctm_level_ = false;
  bool folds_ctm_ = false;
  // From the holder's space to that of the form, where the form's content is written in its own space.
  std::optional<PreciseMatrix> to_form_;
  // A block that clips under a CTM is written under it, without a level of its own, and the inverse follows its end.
  std::optional<PreciseMatrix> clip_ctm_;
  std::optional<PreciseMatrix> undoes_ctm_;
  // As the reader will have it, in the space of the text matrix without its translation.
  PrecisePoint line_start_;
  // The reader's line start is that of a run within a line, where the content's own moves did not put it.
  bool line_start_moved_ = false;
  // The reader's line start is where the content's Tm and the first `moves_taken_` of its line moves put it.
  const VUZE_TextObject::LineMoves* moves_on_ = nullptr;
  size_t moves_taken_ = 0;
  // Nothing has moved the reader's text position since BT.
  bool at_block_start_ = false;
  // A position or a new block was written for the run being written, which sets poppler's text position again.
  bool is_placed_ = false;
  // Those whose moves have been written again after their Tm.
  std::unordered_set<const VUZE_TextObject::LineMoves*> matrices_replayed_;
  std::unordered_set<const VUZE_TextObject*> line_starts_runs_;
  std::map<LineStartsKey, std::set<double>> line_starts_;
  // Where readers have the line start and the text position along a line that moves alone placed, as summed from the
  // content written; none where that content does not tell them exactly.
  std::optional<SummedLine> summed_line_;
  std::optional<SummedPosition> summed_position_;
  // Written in front of the next run's strings, or before them in thousandths of `leading_size_` where that is set.
  std::vector<float> leading_adjustments_;
  std::optional<float> leading_size_;
  // In their place after a carrier: written with all their digits, which take the double sums exactly where they were.
  std::vector<double> exact_leading_;
  // Written before them, invisibly, after an adjustment in thousandths of its size, in the run's font or in
  // `own_carrier_font_`.
  struct Carrier {
    uint32_t code = 0;
    float size = 0;
    float adjustment = 0;
    // Or, where set, the adjustment alone in this font that the resources lack: mutool moves by it, poppler does not.
    CQX_ByteString skipped_font;
    bool in_own_font = false;
    ReaderWidths widths;
  };
  std::optional<Carrier> carrier_;
  // A font of our own for carriers where the run's has no code to carry them, made on first use.
  std::shared_ptr<VUZE_Font> own_carrier_font_;
  // A line move to write before the next run's text, as a ' or a " in its font.
  struct SkippedQuote {
    TextMove move;
    bool spaced = false;
  };
  std::optional<SkippedQuote> skipped_quote_;
  CQX_ByteString no_font_name_;
  std::string string_bytes_;
  // While a clipping block is open: the runs that it writes in their clipping modes, in order, and the texts that
  // only clip, with the next one to write.
  bool is_clipping_block_ = false;
  // The parsed block of the open one that clips, the clip in force around it, and the CTM of the space it is written
  // in, where paths and shadings drawn in it may be drawn in it again; none where text matrices fold its CTM.
  int32_t clipping_block_ = VUZE_TextObject::kNoBlock;
  const VUZE_ClipPathData* clipping_block_clip_ = nullptr;
  const VUZE_TextObject* clipping_block_first_ = nullptr;
  bool begun_at_drawing_ = false;
  std::optional<CQX_AffineMatrix> clipping_block_ctm_;
  std::vector<int32_t> clipping_runs_;
  std::vector<const VUZE_TextObject*> clip_texts_;
  size_t next_clip_text_ = 0;
};

}  // namespace content
