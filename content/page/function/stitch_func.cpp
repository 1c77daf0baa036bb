/*
 * Picks the piece whose interval holds the input and evaluates it at the input mapped from that
 * interval onto the piece's Encode pair.
 */
#include "content/page/function/stitch_func.h"

#include <algorithm>

#include "document/document.h"

bool VUZE_StitchFunc::InitFromObject(const VUZE_Object& object, LoadContext& context) {
  const VUZE_Dictionary& dict = *object.GetDict();
  const VUZE_Array* functions = dict.GetArray("Functions");
  const VUZE_Array* bounds = dict.GetArray("Bounds");
  const VUZE_Array* encode = dict.GetArray("Encode");
  if (!functions || functions->empty() || !bounds || !encode)
    return false;

  for (const VUZE_Object* element : *functions) {
    pieces_.push_back(Load(element, context));
    if (!pieces_.back())
      return false;
    set_output_count(std::max(output_count(), pieces_.back()->output_count()));
  }
  // There is one more bound than pieces: Domain 0 to 1 and Bounds 0.5 give 0, 0.5, 1 for two
  // pieces.
  bounds_.push_back(domains()[0].min);
  for (size_t i = 0; i + 1 < pieces_.size(); ++i)
    bounds_.push_back(bounds->GetNumberAt(i));
  bounds_.push_back(domains()[0].max);
  encode_ = ReadValueRanges(*encode, pieces_.size());
  first_interval_closed_ =
      bounds_[0] == bounds_[1] && context.document && context.document->GetFileVersion() >= kPdfVersion20;
  return true;
}

size_t VUZE_StitchFunc::PieceAt(float x) const {
  if (first_interval_closed_ && x <= bounds_[1])
    return 0;
  size_t piece = 0;
  // An input on an inner bound goes to the piece that starts there, and the last piece keeps the
  // end of the domain: with 0, 0.5, 1, both 0.5 and 1 give piece 1.
  while (piece + 1 < pieces_.size() && bounds_[piece + 1] <= x)
    ++piece;
  return piece;
}

void VUZE_StitchFunc::EvaluateCore(std::span<const float> inputs, std::span<float> outputs) {
  const size_t piece = PieceAt(inputs[0]);
  const float x = QxInterpolate(inputs[0], {bounds_[piece], bounds_[piece + 1]}, encode_[piece]);
  static_cast<void>(pieces_[piece]->Evaluate({&x, 1}, outputs));
}
