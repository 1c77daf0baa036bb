/*
 * Turns laid-out text into PDF text operators. PDF_VariableTextContent walks the iterator and
 * passes each character to a TextWriter, which gathers the codes of one font into a string and
 * puts the Td and Tf operators that are due before its Tj. A string ends at a move, at a font
 * change and in Finish, which must come last because it gives the result away.
 */
#include "content/font/form/text_operators.h"

#include "content/font/form/appearance_operators.h"
#include "document/syntax/names.h"
#include "document/syntax/string_tokens.h"

namespace {

CQX_ByteString PDF_FontOperatorText(const CPVT_FontMap& fonts, int font_index, float size) {
  const CQX_ByteString alias = fonts.AliasAt(font_index);
  if (alias.IsEmpty() || size <= 0)
    return {};
  return "/" + PDF_NameEncode(alias) + " " + OperatorText({size}, "Tf\n");
}

CQX_ByteString PDF_WordCodeText(const CPVT_FontMap& fonts, int font_index, QxWChar character, QxWChar substitute) {
  // A substitute goes out as one byte without asking the font; otherwise a character that the font
  // has no code for adds nothing.
  if (substitute)
    return CQX_ByteString(static_cast<char>(substitute));
  CQX_ByteString bytes;
  const VUZE_Font* font = fonts.FontAt(font_index);
  if (const uint32_t code = font ? font->CodeForUnicode(character) : kNoCode; code != kNoCode)
    font->AppendCode(bytes, code);
  return bytes;
}

CQX_ByteString PDF_ShowTextOperator(const CQX_ByteString& bytes) {
  return PDF_EncodeString(bytes) + " Tj\n";
}

// Gathers characters into strings. Moves and font changes that no string follows are left out.
class TextWriter {
 public:
  void MoveTo(PointF position) {
    EndString();
    // Td counts from the start of the current line, not from a fixed origin, so the difference is
    // written: going from 10, 20 to 10, 8 gives 0 and -12.
    if (position != position_)
      pending_ += OperatorText({position.x - position_.x, position.y - position_.y}, "Td\n");
    position_ = position;
  }

  void Write(const CPVT_FontMap& fonts, const CPVT_WordRecord& word, QxWChar substitute) {
    if (word.metrics.font_index != font_index_) {
      EndString();
      font_index_ = word.metrics.font_index;
      pending_ += PDF_FontOperatorText(fonts, font_index_, word.metrics.font_size);
    }
    string_ += PDF_WordCodeText(fonts, font_index_, word.character, substitute);
  }

  CQX_ByteString Finish() {
    EndString();
    return std::move(result_);
  }

 private:
  // While no string is gathered, pending operators stay and pile up in order for the next one.
  void EndString() {
    if (!string_.IsEmpty())
      result_ += std::exchange(pending_, {}) + PDF_ShowTextOperator(std::exchange(string_, {}));
  }

  CQX_ByteString result_, pending_, string_;
  PointF position_;
  int font_index_ = kNoFontIndex;
};

}  // namespace

CQX_ByteString PDF_VariableTextContent(const CPVT_FontMap& fonts, VUZE_VariableText_Iterator& iterator, PointF offset,
                                       bool continuous, QxWChar substitute, const CPVT_PlaceRange* range) {
  // NextWord steps before anything is read, so the starting place itself is not drawn: a range
  // excludes its begin and includes its end.
  range ? iterator.MoveTo(range->begin) : iterator.MoveToIndex(0);
  TextWriter writer;
  CPVT_Place previous;
  while (iterator.NextWord() && (!range || iterator.Place() <= range->end)) {
    const std::optional<CPVT_WordRecord> word = iterator.ReadWord();
    if (!word)
      continue;
    // Within a line, continuous text needs no moves, because Tj itself advances by the widths of
    // the characters shown.
    if (!continuous || word->place.section != previous.section || word->place.line != previous.line)
      writer.MoveTo({word->origin.x + offset.x, word->origin.y + offset.y});
    writer.Write(fonts, *word, substitute);
    previous = word->place;
  }
  return writer.Finish();
}
