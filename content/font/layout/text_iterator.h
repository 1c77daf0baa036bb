#pragma once

#include <optional>

#include "content/font/layout/typeset.h"
#include "core/geometry/affine_matrix.h"

class VUZE_VariableText;

// The records are copies, and their positions lie in the plate's space.
struct CPVT_WordRecord {
  QxWChar character;
  int charset;
  CPVT_Place place;
  PointF origin;
  // The width includes the extra space of a comb.
  WordMetrics metrics;
  CPVT_WordStyle style;
};

struct CPVT_LineRecord {
  CPVT_Place start;
  CPVT_Place end;
  PointF origin;
  float width;
  float ascent;
  float descent;
};

struct CPVT_SectionRecord {
  CPVT_Place place;
  CQX_RectF rect;
  CPVT_SectionStyle style;
  CPVT_WordStyle word_style;
};

// Walks a variable text in reading order. A step that cannot be taken answers false and stays where it is.
class VUZE_VariableText_Iterator {
 public:
  explicit VUZE_VariableText_Iterator(VUZE_VariableText& text) : text_(text) {}

  const CPVT_Place& Place() const { return place_; }
  void MoveTo(const CPVT_Place& place) { place_ = place; }
  void MoveToIndex(int index);

  // These two also stop at the start of each line, where there is no word to read.
  bool NextWord();
  bool PrevWord();
  bool NextLine();
  bool PrevLine();
  bool NextSection();
  bool PrevSection();

  std::optional<CPVT_WordRecord> ReadWord() const;
  std::optional<CPVT_LineRecord> ReadLine() const;
  std::optional<CPVT_SectionRecord> ReadSection() const;
  // Both change only the styles that the word or section has, and answer whether it exists.
  bool WriteWord(const CPVT_WordRecord& record);
  bool WriteSection(const CPVT_SectionRecord& record);

 private:
  bool StepTo(const std::optional<CPVT_Place>& place);
  CPVT_WordInfo* Word() const;

  VUZE_VariableText& text_;
  CPVT_Place place_;
};
