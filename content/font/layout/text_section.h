#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

#include "content/font/layout/text_provider.h"
#include "core/geometry/rect.h"
#include "core/memory/count_ref.h"

// What a variable text is made of. A section is a paragraph, and a word is one character. Inside the text, x grows to
// the right of the plate's left edge and y downwards from its top, so a rectangle's bottom is its larger y.

// A position between words: after word `word` of the section, or with kLineStart at the start of the line.
struct CPVT_Place {
  static constexpr int kLineStart = -1;

  // NOLINTNEXTLINE(modernize-use-nullptr): the check takes the literal 0 of a defaulted ordering for a pointer.
  auto operator<=>(const CPVT_Place&) const = default;

  int section = -1;
  int line = -1;
  int word = kLineStart;
};

struct CPVT_PlaceRange {
  CPVT_Place begin;
  CPVT_Place end;
};

// As in the Q entry of a field. Other values align to the left.
enum class TextAlignment : int32_t { Left = 0, Center = 1, Right = 2 };
enum class ScriptType : int32_t { Normal = 0, Superscript = 1, Subscript = 2 };

struct CPVT_SectionStyle {
  float line_leading = 0;
  float line_indent = 0;
  TextAlignment alignment = TextAlignment::Left;
};

struct CPVT_WordStyle {
  bool operator==(const CPVT_WordStyle&) const = default;

  int font_index = kNoFontIndex;
  float font_size = 0;
  uint32_t color = 0;
  ScriptType script = ScriptType::Normal;
  // Handed to the provider as it is.
  int style = 0;
  float char_space = 0;
  int horizontal_scale = 0;  // In percent.
};

// Positions of words and lines are those of the baseline's start, within the section.
struct CPVT_WordInfo {
  QxWChar character = 0;
  int charset = 0;
  float x = 0;
  float y = 0;
  // What a comb leaves free after the word.
  float extra_space = 0;
  int font_index = kNoFontIndex;
  // Only rich text has styles, and neighbours share a style while it is the same, which keeps plain text compact.
  CQX_CountRef<CPVT_WordStyle> style = {};
};

struct CPVT_LineMetrics {
  int LastWord() const { return first_word + word_count - 1; }

  int first_word = 0;
  int word_count = 0;
  float x = 0;
  float y = 0;
  float width = 0;
  float ascent = 0;
  float descent = 0;
};

struct CSection {
  int WordCount() const { return static_cast<int>(words.size()); }
  int LineCount() const { return static_cast<int>(lines.size()); }

  std::vector<CPVT_WordInfo> words = {};
  // Those of the last layout; there is always one.
  std::vector<CPVT_LineMetrics> lines = {{}};
  CQX_RectF rect = {};
  std::optional<CPVT_SectionStyle> style = {};
  std::optional<CPVT_WordStyle> word_style = {};
};
