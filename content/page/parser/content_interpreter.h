#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/page/form_xobject.h"
#include "content/page/objects/form_object.h"
#include "content/page/objects/path_object.h"
#include "content/page/objects/text_object.h"
#include "content/page/parser/content_tokenizer.h"
#include "content/page/parser/parse_session.h"
#include "content/page/parser/parser_states.h"

class VUZE_DocResourceCache;
class VUZE_ImageXObject;

// The codes with which the parser's notify callback is told of a missing resource.
enum class MissingResource { XObject = 1, ExtGState = 2, Font = 3, ColorSpace = 4, Pattern = 5, Shading = 6 };

// Runs the operators of one piece of content and appends the objects that they draw to a holder.
class VUZE_ContentInterpreter final : public CQX_Object, private ContentTokenizer::Listener {
 public:
  // Forms nested deeper than this are not read.
  static constexpr int kMaxLevel = 45;
  // Line moves after one Tm beyond this many are not kept for the runs that follow them.
  static constexpr size_t kKeptLineMoves = 65536;

  struct Setup {
    // Where names are looked up, in this order; any may be null.
    std::array<VUZE_Dictionary*, 3> resources{};
    VUZE_ParserStates states;
    VUZE_ContentMarksRef marks;
    // Applies after the CTM, and maps into the holder's space.
    PreciseMatrix parser_matrix;
    // What a shading fills when nothing clips it.
    CQX_RectF bbox;
    ParseOptions options;
    int level = 0;
    // A Type 3 glyph's procedure, the only content in which d0 and d1 mean anything to viewers.
    bool is_glyph = false;
    // poppler draws nothing of the content: a page's /Contents lists what is no stream.
    bool poppler_stopped = false;
    // A form drawn in a text block, or in such a form: mutool runs it on the block's text matrix.
    bool drawn_in_text_block = false;
    // A form entered under no matrix of its own while mutool still gathers the block's text: set where the content
    // draws a form of another matrix before mutool draws that text, which it then draws within that form.
    bool* block_text_under_matrix = nullptr;
  };

  VUZE_ContentInterpreter(VUZE_ContentHolder& holder, ParseSession& session, Setup setup);

  // Applies a form's Matrix and clips to its BBox.
  void EnterForm(const VUZE_Dictionary& form_dict);
  // Both answer false when the session's budget or memory has run out.
  [[nodiscard]] bool ParseData(std::span<const uint8_t> data);
  [[nodiscard]] bool FinishToken(bool more_streams = false) { return tokenizer_.FinishToken(more_streams); }
  // After the last stream.
  void FinishContent();
  void NoteLostContent(ContentLoss kind) { holder_.issues.NoteLoss(kind); }
  ParseIssues& issues() { return holder_.issues; }

  const Type3GlyphMetrics& glyph_metrics() const { return glyph_metrics_; }
  const VUZE_TextPlace& text_place() const { return states_; }

 private:
  using Handler = void (VUZE_ContentInterpreter::*)();
  struct Operator;

  // content_interpreter.cpp
  static const Operator* FindOperator(CQX_ByteStringView keyword);
  static CQX_ByteStringView OperandsOf(CQX_ByteStringView keyword);
  // Whether viewers read the operands as the operator of this shape takes them.
  bool ReadAlike(CQX_ByteStringView shape) const;
  bool PopplerReads(CQX_ByteStringView shape) const;
  // How many operands poppler needs before the operator, or 0 where it takes any number.
  static bool CarriesBothReadings(CQX_ByteStringView keyword);
  bool ShowsNothingEither(CQX_ByteStringView keyword) const;
  static size_t LeastForPoppler(CQX_ByteStringView keyword, CQX_ByteStringView shape);
  // The operands of mutool's reading of an operator of this shape, one for each letter.
  static constexpr size_t kMaxShape = 6;
  bool MutoolPicks(CQX_ByteStringView shape, std::span<OperandStack::Pick> picks) const;
  // Brings the operands to mutool's reading of them. False where that cannot be told.
  bool ReadAsMutool(CQX_ByteStringView shape);
  bool Wants(const Operator& found) const;
  bool ReadingsAgree(CQX_ByteStringView keyword, CQX_ByteStringView shape, const OperandStack& mutool) const;
  void RunPopplerOnly(const Operator& found, CQX_ByteStringView keyword, CQX_ByteStringView shape);
  bool MutoolReadsAsPoppler(CQX_ByteStringView keyword, CQX_ByteStringView shape) const;
  // Whether mutool reads no string for an operator whose shape ends in one.
  bool ReadsNoStringInMutool(CQX_ByteStringView shape) const;
  // color_operators.cpp: mutool's reading of so many components.
  bool MutoolComponents(size_t count, std::span<float> components) const;
  bool RunOperator(CQX_ByteStringView keyword) override;
  void OnName(CQX_ByteStringView name) override;
  void OnDisputedWord() override { holder_.issues.disputed_words = true; }
  double Number(size_t index) const { return operands_.GetNumber(index); }
  float Float(size_t index) const { return static_cast<float>(Number(index)); }
  PreciseMatrix MatrixOperands() const { return {Number(5), Number(4), Number(3), Number(2), Number(1), Number(0)}; }
  PreciseMatrix ToHolder() const { return states_.ctm * parser_matrix_; }
  // As the objects hold them. Where that loses what a viewer computes, the holder's geometry counts as imprecise.
  CQX_AffineMatrix Rounded(const PreciseMatrix& matrix) const;
  PointF Rounded(PrecisePoint point) const;
  VUZE_Dictionary* InnermostResources() const;
  // With `found_in`, where in `resources_` it was found.
  VUZE_Object* FindResourceObj(ResourceType type, CQX_ByteStringView name, size_t* found_in = nullptr);
  void Notify(MissingResource code, ResourceType type, CQX_ByteStringView name);
  // Gives the object the clip, the general state and the marks; the other states are up to its kind.
  void SetGraphicStates(VUZE_GraphicsObject& object);
  void AppendObject(std::unique_ptr<VUZE_GraphicsObject> object, size_t data_bytes = 0);
  void AppendEmptyObject();

  // state_operators.cpp
  void SaveState();
  void RestoreState();
  void ConcatMatrix();
  void SetLineWidth();
  void KeepMutoolLineWidth(float width);
  void RunBothReadingsOfLineWidth(CQX_ByteStringView shape);
  void SetLineCap();
  void SetLineJoin();
  void SetMiterLimit();
  void SetDash();
  void SetFlatness();
  void SetExtGState();
  void ProcessExtGState(const VUZE_Dictionary& dict);
  void ApplyStrokeOrFontEntry(CQX_ByteStringView key, const VUZE_Object& value);
  void BeginMarkedContent();
  void BeginMarkedContentWithProperties();
  VUZE_ContentMarkItem* PushMark(CQX_ByteStringView tag, VUZE_Object* resource);
  void EndMarkedContent();
  void SetGlyphWidth();
  void SetGlyphWidthAndBox();

  // path_operators.cpp
  PointF PointOperand(size_t index) const { return {Float(index + 1), Float(index)}; }
  void AddPathPoint(PointF point, uint32_t flags);
  void AddCurve(PointF first_control, PointF second_control, PointF end);
  void AddRectangle(double left, double bottom, double right, double top);
  void MoveTo() { AddPathPoint(PointOperand(0), kPathMoveTo); }
  void LineTo();
  void CurveTo();
  void CurveFromCurrentPoint() { AddCurve(current_point_, PointOperand(2), PointOperand(0)); }
  void CurveToSecondControl() { AddCurve(PointOperand(2), PointOperand(0), PointOperand(0)); }
  void Rectangle() { AddRectangle(Number(3), Number(2), Number(3) + Number(1), Number(2) + Number(0)); }
  void ClosePath();
  template <FillType kRule>
  void Clip() {
    pending_clip_ = kRule;
  }
  enum class Stroking { None, Open, Closed };
  template <FillType kFill, Stroking kStroking>
  void Paint() {
    if (kStroking == Stroking::Closed)
      ClosePath();
    if (kStroking == Stroking::Closed && mutool_path_)
      RunOnMutoolPath(&VUZE_ContentInterpreter::ClosePath);
    PaintPath(kFill, kStroking != Stroking::None);
  }
  void PaintPath(FillType fill_type, bool stroke);
  void AppendPathObject(FillType fill_type, bool stroke, VUZE_GraphicsObject::DrawnBy drawn_by);
  // The operators that construct a path, which build mutool's reading beside poppler's where the two differ.
  static bool BuildsPath(CQX_ByteStringView keyword);
  void StartMutoolPath(std::optional<PointF> named = std::nullopt);
  void RunOnMutoolPath(Handler handler);
  void RunBothReadingsOfPath(const Operator& found, CQX_ByteStringView shape);
  VUZE_PathRef MakePath();
  void ClipToPath(FillType rule);

  // color_operators.cpp
  template <PaintTarget kTarget, void (VUZE_ContentInterpreter::*kHandler)(PaintTarget)>
  void Color() {
    if (glyph_metrics_.colored)
      (this->*kHandler)(kTarget);
  }
  void SetGray(PaintTarget target) { SetDeviceColor(target, ColorFamily::DeviceGray); }
  void SetRgb(PaintTarget target) { SetDeviceColor(target, ColorFamily::DeviceRGB); }
  void SetCmyk(PaintTarget target) { SetDeviceColor(target, ColorFamily::DeviceCMYK); }
  void SetDeviceColor(PaintTarget target, ColorFamily family);
  void SetColorSpace(PaintTarget target);
  void SetComponents(PaintTarget target);
  void SetComponentsOrPattern(PaintTarget target);
  std::span<const float> ComponentOperands(size_t count, size_t skipped = 0);
  ColorSpaceRef FindColorSpace(CQX_ByteStringView name);
  ColorSpaceRef LoadColorSpace(VUZE_Object* resource);
  ResourceRef<VUZE_Pattern> FindPattern(CQX_ByteStringView name, bool is_bare_shading);

  // text_operators.cpp
  void BeginText();
  void EndText();
  void KeepUnusedTextClip();
  void SetCharSpacing();
  void SetWordSpacing();
  void SetLeading() { states_.leading = Number(0); }
  void SetRise() { states_.rise = Number(0); }
  void SetRenderMode();
  void SetHorizontalScale() { states_.horizontal_scale = Number(0) / 100; }
  void SetFont();
  void FindFont(CQX_ByteStringView name);
  bool UseFont(VUZE_Dictionary* font_dict);
  void MoveLine(double dx, double dy);
  void KeepLineMove(PrecisePoint move);
  void MoveText() { MoveLine(Number(1), Number(0)); }
  void MoveTextAndSetLeading();
  void NextLine() { MoveLine(0, -states_.leading); }
  void SetTextMatrix();
  void ShowText();
  void ShowTextOnNextLine();
  void ShowSpacedTextOnNextLine();
  // Whether poppler skips it.
  bool NextLineOfQuote(VUZE_TextObject::LineMoves::Skipped kind);
  bool MarkSkippedQuote(VUZE_TextObject::LineMoves::Skipped kind);
  void ShowTextWithAdjustments();
  void ApplyAdjustment(double thousandths);
  static PointF PopplerAdvance(const VUZE_TextObject& text);
  void UpdateTextMatrix();
  void AddTextObject(std::span<const TextSegment> segments);

  // xobject_operators.cpp
  void DrawXObject();
  VUZE_Stream* StreamOfFormDictionary(const VUZE_Dictionary& dict) const;
  void AddImage(ResourceRef<VUZE_ImageXObject> image);
  std::optional<size_t> ReadInlineImage(std::span<const uint8_t> data, bool at_end) override;
  const VUZE_Dictionary* InlineDictionary(CQX_ByteStringView text);
  std::optional<size_t> BeginInlineData(const VUZE_Dictionary& dict, CQX_ByteStringView image, size_t header_size,
                                        bool at_end);
  void FinishInlineImage(const VUZE_Dictionary& dict, CQX_ByteStringView image, CQX_ByteStringView data, size_t end,
                         VUZE_Object* color_space);
  void ProcessForm(VUZE_Stream& stream);
  // Both answer whether the form sets or moves the text matrix.
  // `block_text_under_matrix` as in `Setup`.
  bool AddFormObject(VUZE_Stream& stream, VUZE_TextPlace* text_place, bool* block_text_under_matrix);
  // Where the content draws from the place that the text block drawing it left.
  void NoteUseOfBlockPlace();
  VUZE_FormObject::BlockPlace PlaceOfBlock() const;
  bool InterpretFormInPlace(VUZE_Stream& stream, VUZE_TextPlace* text_place, bool* block_text_under_matrix);
  void GoOnFromForm(VUZE_TextPlace mutool);
  void GoOnFromFormOfOtherMatrix(VUZE_TextPlace mutool);
  void FlushText();
  void NoteTextDrawnInForm();
  // mutool applies the clip of the text that clipped since it last did, at an operator in a text block that sets a
  // colour, a line style or the CTM, and gathers it anew from there; at a q, within the new level.
  void ApplyMutoolClipText();
  void NoteDrawnInClippingBlock();
  static void InheritTextPlace(VUZE_ParserStates& inherited);
  void DrawShading();

  // Leaves a shared payload shared when the value is the one it has.
  template <class State, class Payload, class Value>
  static void Update(State& state, Value Payload::*field, const Value& value) {
    if ((*state).*field != value)
      state.GetWritable().*field = value;
  }

  VUZE_ContentHolder& holder_;
  ParseSession& session_;
  VUZE_DocResourceCache& cache_;
  const std::array<VUZE_Dictionary*, 3> resources_;
  const ParseOptions options_;
  const int level_;
  const bool is_glyph_;
  // poppler stopped drawing this page or form at an operator with too few operands: only mutool draws what follows.
  bool poppler_stopped_;
  const bool drawn_in_text_block_;
  // Where the text that mutool gathers is the block's that drew this form (`Setup::block_text_under_matrix`).
  bool* const block_text_under_matrix_;
  const PreciseMatrix parser_matrix_;
  CQX_RectF bbox_;

  ContentTokenizer tokenizer_{*this};
  OperandStack& operands_ = tokenizer_.operands();
  // The last object before the first operator inside the array that is open, where one ran there: poppler draws none
  // of those after it if the array is left open.
  std::optional<ObjectPosition> before_operator_in_array_;
  // How viewers read the operators in that array.
  enum class ArrayReading : uint8_t {
    None,
    // Outside a text block: neither runs one.
    NeitherRuns,
    // In a text block in an array alone: mutool dropped the array and that operator, and reads on outside it.
    MutoolOutside,
    // Otherwise, which the objects do not follow.
    Other,
  };
  ArrayReading array_reading_ = ArrayReading::None;
  size_t array_with_operators_ = SIZE_MAX;
  // mutool ran an operator past the one that it dropped with the array.
  bool ran_past_dropped_array_ = false;
  // While an operator runs, mutool's operands where a word before it gave it others and both readings are kept.
  const OperandStack* mutool_reading_ = nullptr;

  VUZE_ParserStates states_;
  std::vector<VUZE_ParserStates> saved_states_;
  VUZE_ContentMarksRef marks_;
  // What the last object was given by SetGraphicStates, which the next ones share while it stays the same.
  VUZE_ObjectContextRef context_;
  // The q and BMC or BDC operators that were too deep to be kept and are still open.
  size_t excess_saves_ = 0;
  size_t excess_marks_ = 0;

  std::vector<CQX_PathPoint> points_;
  // That of the last path, which the next one shares when they are drawn alike.
  VUZE_SharedMatrix path_matrix_;
  PointF subpath_start_;
  PointF current_point_;
  FillType pending_clip_ = FillType::None;
  // mutool's reading of the path under construction, from the first operator whose operands viewers read otherwise.
  struct OtherPath {
    std::vector<CQX_PathPoint> points;
    PointF subpath_start;
    PointF current_point;
    PointF mutool_point;
    PointF mutool_move;
  };
  // mutool compares each segment with the point that its operands last named, which a rectangle leaves at the path's
  // last move (the origin before any): a line to that point is dropped, one level with it goes level from the point
  // drawn, and a curve whose first control is that point leaves from the point drawn. Elsewhere it is the point drawn.
  PointF mutool_point_;
  PointF mutool_move_;
  std::optional<OtherPath> mutool_path_;
  bool building_mutool_path_ = false;

  std::array<float, OperandStack::kMaxOperands> components_{};
  Type3GlyphMetrics glyph_metrics_;

  std::vector<TextSegment> segments_;
  // The numbers of a TJ array since its last string.
  std::vector<double> numbers_after_string_;
  bool text_matrix_is_new_ = false;
  // The content began a text block or set a text matrix of its own.
  bool has_own_text_place_ = false;
  // In thousandths of the font size: what TJ adjustments moved the text position by since text was last shown on the
  // line, and where they moved it from.
  double adjustment_since_text_ = 0;
  std::optional<PrecisePoint> adjusted_from_;
  ClipTextGroup pending_clip_texts_;
  int32_t runs_in_block_ = 0;
  bool in_text_block_ = false;
  // Text was shown in the block since mutool last drew the text that it gathers, at a cm or Q, since when the CTM is
  // the same: mutool draws it under the CTM in force then, which a form drawn in the block changes by its matrix.
  bool shows_unflushed_text_ = false;
  // In a text block, mutool has gathered text that clips since it last applied such text's clip; it has applied one.
  bool mutool_gathers_clip_text_ = false;
  bool mutool_applied_clip_text_ = false;
  bool mutool_clips_anew_ = false;
  // Where the first of that text starts, in the holder's space.
  PointF unflushed_text_at_;
  // And the block's first run of it; for the form being entered, that of the text that mutool draws within it.
  int32_t unflushed_text_run_ = 0;
  std::optional<std::pair<int32_t, int32_t>> text_drawn_in_form_;
  // For the ' or " being run, which poppler skips and mutool does not.
  bool poppler_skips_quote_ = false;
  // The content, or a form that it draws, has set or moved the text matrix.
  bool moves_text_ = false;
  // Text that only clips is in the clip, and no object has been drawn under it yet.
  bool has_unused_text_clip_ = false;

  // Inline images often come in runs with one dictionary.
  std::string inline_dict_text_;
  std::unique_ptr<VUZE_Dictionary> inline_dict_;
};
