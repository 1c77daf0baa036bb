/*
 * Turns a palette index into a colour of the underlying space and lets that space do the
 * conversion. ToRGB and ToCMYK both go through ToBase, which picks the entry by PaletteIndex and
 * reads it by LookupComponents; if either step fails, there is no colour.
 */
#include "content/page/color/indexed_cs.h"

#include <algorithm>

#include "document/document.h"
#include "document/objects/stream_reader.h"

bool VUZE_IndexedCS::LoadFromArray(VUZE_Document&, VUZE_Array& array) {
  set_underlying_space(LoadNested(array.GetElementValue(1)));
  max_index_ = array.GetIntegerAt(2);
  if (!underlying_space() || max_index_ < 0)
    return false;
  // The table may be a string or a stream. Its length is not checked against max_index_ here;
  // LookupComponents refuses the entries that a short table lacks.
  if (const auto* string = ObjectCast<VUZE_String>(array.GetElementValue(3))) {
    table_ = string->GetBytes();
    return true;
  }
  VUZE_StreamReader reader;
  if (!reader.LoadAllData(array.GetStreamAt(3)))
    return false;
  table_ = CQX_ByteString(reader.Span());
  return true;
}

// With max_index_ 3, the value 2.7 selects entry 3 from PDF 2.0 on and entry 2 before; 5 selects
// entry 3 or nothing.
std::optional<int> VUZE_IndexedCS::PaletteIndex(float value) const {
  if (document()->GetFileVersion() >= kPdfVersion20)
    return std::clamp(QxRoundFloatToInt(value), 0, max_index_);
  const int index = SaturateToInt(value);
  return index >= 0 && index <= max_index_ ? std::optional(index) : std::nullopt;
}

bool VUZE_IndexedCS::LookupComponents(int index, std::span<float> values) const {
  const size_t count = BaseSpace()->component_count();
  // Entry 2 of a three-component base needs (2 + 1) * 3 = 9 bytes.
  if (index < 0 || index > max_index_ || (size_t(index) + 1) * count > table_.size())
    return false;
  // Stretches each byte over the range of its component: 51 becomes 0.2 where the range is 0 to 1.
  for (size_t i = 0; i < count; ++i)
    values[i] = QxInterpolate(table_.Bytes()[index * count + i], {0, 255}, BaseSpace()->GetDefaultComponent(i).range);
  return true;
}

std::optional<VUZE_ColorSpace::Components> VUZE_IndexedCS::ToBase(float value) const {
  Components values{};
  const std::optional<int> index = PaletteIndex(value);
  return index && LookupComponents(*index, values) ? std::optional(values) : std::nullopt;
}

std::optional<RgbColor> VUZE_IndexedCS::ToRGB(std::span<const float> values, ColorIntent intent) {
  const std::optional<Components> base = ToBase(values[0]);
  return base ? BaseSpace()->ToRGB(*base, intent) : std::nullopt;
}

std::optional<CmykColor> VUZE_IndexedCS::ToCMYK(std::span<const float> values, ColorIntent intent) {
  const std::optional<Components> base = ToBase(values[0]);
  return base ? BaseSpace()->ToCMYKWithFallback(*base, intent) : std::nullopt;
}

void VUZE_IndexedCS::SamplesToComponents(std::span<const uint8_t> samples, std::span<float> values) const {
  // The sample is itself the index, so it is not scaled: 7 stays 7.
  values[0] = samples[0];
}
