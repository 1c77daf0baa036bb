/*
 * Turns text objects into content stream operators, with one BT ... ET for neighbours that can
 * share it. The caller asks NeedEndText first and closes the block when told to; WriteTextObject
 * opens one if none is open, then writes state, position and codes. The previous object, the line
 * start and the inverse CTM describe the open block. Positions are shortened or left out by
 * comparing with them, so they must match what a reader of the output would have.
 */
#include "pdf/page/generator/text_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "font/font.h"
#include "pdf/document/syntax/string_tokens.h"
#include "pdf/page/generator/content_numbers.h"

namespace content {
namespace {

// What a float holds.
constexpr int kOriginDigits = 7;

// Whatever becomes previous_ has passed this test, so its font and its last item can be used
// unchecked.
bool IsWritable(const VUZE_TextObject& text) {
  return text.font() && !text.items().empty();
}

float LargestCoordinate(PointF point) {
  return std::max({std::fabs(point.x), std::fabs(point.y)});
}

// Neither a soft mask nor the knockout flag can be set inside a block.
bool NeedsOwnBlock(const VUZE_ExtStateRef& previous, const VUZE_ExtStateRef& next) {
  return previous != next && (!previous || !next || next->soft_mask || previous->text_knockout != next->text_knockout);
}

}  // namespace

bool TextWriter::NeedEndText(const VUZE_GraphicsObject& object) const {
  const auto* text = object.As<VUZE_TextObject>();
  // Also true when no block is open, where EndText does nothing. The CTM has to match because its
  // cm stands before BT and cannot be changed inside the block.
  return !previous_ || !text || !IsWritable(*text) || text->block_number == VUZE_TextObject::kNoBlock ||
         text->block_number != previous_->block_number || text->marks != previous_->marks ||
         text->clip_path != previous_->clip_path || text->text_state->ctm != previous_->text_state->ctm ||
         NeedsOwnBlock(previous_->ext_state, text->ext_state);
}

void TextWriter::WriteTextObject(const VUZE_TextObject& text) {
  if (!IsWritable(text))
    return;
  const VUZE_TextStateData& state = *text.text_state;
  // Comes before the q and BT that may follow, as a soft mask cannot be set inside a block.
  states_.WriteGeneralState(text.ext_state);
  if (!is_open_) {
    WriteTextCTM(state.ctm);
    BeginText();
  }
  // A glyph description can stroke whatever the mode.
  if (ModeStrokes(state.mode) || text.font()->GetKind() == FontKind::Type3)
    states_.WriteStrokeState(text.stroke_state);
  states_.WriteColorState(text.color_state);
  WriteTextPosition(text);
  states_.WriteTextStateOps(state);
  states_.WriteRenderMode(WithoutClipping(state.mode));
  WriteTextCodes(text);
}

void TextWriter::WriteClipTexts(const ClipTextGroup& texts) {
  // One block holds the whole group, because glyphs add up to a single clip that takes effect at
  // ET. With a block for each text, the clips would be intersected instead.
  BeginText();
  states_.WriteRenderMode(TextRenderMode::Clip);
  for (const auto& text : texts) {
    if (!IsWritable(*text))
      continue;
    WriteTextPosition(*text);
    states_.WriteTextStateOps(*text->text_state);
    WriteTextCodes(*text);
  }
  EndText();
}

void TextWriter::WriteTextCTM(const CQX_AffineMatrix& ctm) {
  // Stays empty for an identity or a matrix without inverse, and then neither q nor cm is written.
  // Otherwise Tm must cancel the cm: under a CTM that doubles, text at x = 100 gets 50 in its Tm.
  inverse_ctm_ = ctm.IsIdentity() ? std::nullopt : Decimal(ctm).Inverse();
  if (!inverse_ctm_)
    return;
  states_.PushState();
  AppendMatrix(out_, ctm) << " cm\n";
}

void TextWriter::BeginText() {
  out_ << "BT ";
  is_open_ = true;
  // BT resets the text matrix to the identity, so the first Td counts from the origin.
  line_start_ = {};
  states_.ForgetFont();
}

void TextWriter::EndText() {
  if (!std::exchange(is_open_, false))
    return;
  out_ << "ET ";
  // The pointer is borrowed, so a written object must stay alive until its block ends.
  previous_ = nullptr;
  if (std::exchange(inverse_ctm_, std::nullopt))
    states_.PopState();
}

// Such text needs no position. The reader then places it by its own glyph widths, as it did before.
bool TextWriter::ContinuesPrevious(const VUZE_TextObject& text) const {
  // WriteTextCodes leaves out a kerning at the end, so the reader's position would lack it.
  if (!previous_ || previous_->origin() == text.origin() || previous_->items().back().IsKerning())
    return false;
  const PointF end = previous_->TextMatrix().Transform(previous_->advance());
  // The tolerance grows with the coordinates: at 500 it is about 0.00024.
  const float rounding = 4 * std::numeric_limits<float>::epsilon() *
                         std::max(LargestCoordinate(previous_->origin()), LargestCoordinate(end));
  return LargestCoordinate({text.origin().x - end.x, text.origin().y - end.y}) <= rounding;
}

void TextWriter::WriteTextPosition(const VUZE_TextObject& text) {
  const CQX_AffineMatrix& linear = text.text_state->matrix;
  // The first object of a block is compared with the identity that BT sets.
  const bool keeps_matrix =
      previous_ ? linear == previous_->text_state->matrix && !text.has_absolute_position : linear.IsIdentity();
  if (keeps_matrix && ContinuesPrevious(text))
    return;
  const PreciseMatrix matrix = Decimal(text.TextMatrix());
  const std::optional<PreciseMatrix> to_text = matrix.Linear().Inverse();
  // The origin as seen from text space: with a matrix that doubles, (100, 50) becomes (50, 25).
  // Without an inverse the value does not matter, as Tm is written below.
  const PrecisePoint start = to_text.value_or(PreciseMatrix()).Transform({matrix.e, matrix.f});
  if (!keeps_matrix || !to_text || inverse_ctm_) {
    AppendMatrix(out_, inverse_ctm_ ? matrix * *inverse_ctm_ : matrix) << " Tm ";
    line_start_ = start;
    return;
  }
  // As many digits as the origin has, seen from text space.
  const int digits = kOriginDigits - 1 - DecimalExponent(std::max(LargestCoordinate(text.origin()), 1.0f)) +
                     DecimalExponent(std::max(linear.GetXUnit(), linear.GetYUnit()));
  const double dx = RoundToDigits(start.x - line_start_.x, digits);
  const double dy = RoundToDigits(start.y - line_start_.y, digits);
  AppendFixed(out_, dx, digits) << ' ';
  AppendFixed(out_, dy, digits) << " Td ";
  // Adds the rounded steps, not the exact ones, so that errors do not pile up. At two digits,
  // starts of 10.333 and 20.666 give steps of 10.33 and 10.34, which end at 20.67.
  line_start_ = {line_start_.x + dx, line_start_.y + dy};
}

void TextWriter::WriteTextCodes(const VUZE_TextObject& text) {
  const VUZE_Font& font = *text.font();
  const std::span<const TextItem> items = text.items();
  // Fewer codes than items means that some items are kernings, which need TJ. The codes A and B, a
  // kerning of -50 and the code C come out as [(AB)-50(C)]TJ.
  const bool has_kerning = text.CodeCount() != items.size();
  if (has_kerning)
    out_ << '[';
  for (size_t i = 0; i < items.size(); ++i) {
    const bool is_last = i + 1 == items.size();
    const bool kerning_follows = !is_last && items[i + 1].IsKerning();
    if (items[i].IsKerning()) {
      if (!is_last)
        AppendNumber(out_, items[i].position) << (kerning_follows ? " " : "");
      continue;
    }
    std::array<uint8_t, kMaxCodeLength> code;
    string_bytes_.append(code.begin(), code.begin() + font.EncodeCode(items[i].code, code));
    if (is_last || kerning_follows) {
      const CQX_ByteString token = PDF_EncodeString(string_bytes_, font.GetKind() == FontKind::CID);
      // Even an empty string has its delimiters, so an empty token is a failure, and going on
      // would lose glyphs.
      if (token.empty())
        throw std::bad_alloc();
      out_ << token;
      string_bytes_.clear();
    }
  }
  out_ << (has_kerning ? "]TJ " : "Tj ");
  previous_ = &text;
}

}  // namespace content
