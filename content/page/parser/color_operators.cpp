// The colour operators (ISO 32000-1, 8.6.8).

#include "content/page/parser/content_interpreter.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"

namespace {

// The first version with ICCBased and DeviceN spaces.
constexpr int kPdfVersion13 = 13;

}  // namespace

// Operand 0 is the last one written, so the loop counts down to restore the written order: for
// three operands it reads 2, 1, 0. `skipped` leaves out operands at the end, such as a pattern's
// name. The span views components_, which the next call overwrites.
std::span<const float> VUZE_ContentInterpreter::ComponentOperands(size_t count, size_t skipped) {
  for (size_t i = 0; i < count; ++i)
    components_[i] = Float(skipped + count - 1 - i);
  return {components_.data(), count};
}

bool VUZE_ContentInterpreter::MutoolComponents(size_t count, std::span<float> components) const {
  constexpr std::string_view kNumbers = "nnnnnnnnnnnnnnnn";
  std::array<OperandStack::Pick, OperandStack::kMaxOperands> picks;
  if (count > std::min(kNumbers.size(), components.size()) || !MutoolPicks(kNumbers.substr(0, count), picks))
    return false;
  for (size_t i = 0; i < count; ++i)
    components[i] = picks[i].index == OperandStack::Pick::kNew ? 0.0f : Float(picks[i].index);
  return true;
}

// Fewer operands stop poppler, and mutool's reading has zeros for them by now. Where there are more or other operands,
// the colour is poppler's, and it carries mutool's beside it where that is another.
void VUZE_ContentInterpreter::SetDeviceColor(PaintTarget target, ColorFamily family) {
  ApplyMutoolClipText();
  ColorSpaceRef space = VUZE_ColorSpace::StockSpace(family);
  const size_t takes = space->component_count();
  const size_t count = operands_.OperandCount();
  bool poppler_reads = true;
  for (size_t i = 0; i < takes; ++i)
    poppler_reads &= operands_.Get(i).IsNumber();
  // mutool's operands differ from poppler's where a word before them is read otherwise.
  if (mutool_reading_) {
    MutoolColor mutool{.count = static_cast<uint8_t>(takes), .poppler_skipped = !poppler_reads};
    const size_t mutool_count = mutool_reading_->OperandCount();
    for (size_t i = 0; i < takes; ++i)
      mutool.components[i] = static_cast<float>(mutool_reading_->GetNumber(mutool_count - 1 - i));
    // The count alone does not settle it, as both stacks can yield the same values; then one plain
    // colour is enough.
    const bool read_alike =
        poppler_reads && std::ranges::equal(ComponentOperands(takes), std::span(mutool.components).first(takes));
    if (poppler_stopped_ || operands_.HasOpenContainer() || read_alike)
      return states_.color_state.SetColor(target, std::move(space), ComponentOperands(takes));
    if (poppler_reads)
      states_.color_state.SetColor(target, std::move(space), ComponentOperands(takes));
    return states_.color_state.SetMutoolColor(target, mutool);
  }
  // Nothing is disputed here. Past poppler's stop, RunOperator has already put the operands in
  // mutool's order where it could, so the last ones are the right ones.
  if (poppler_stopped_ || operands_.HasOpenContainer() || (count == takes && poppler_reads)) {
    const std::span<const float> components = ComponentOperands(takes);
    return states_.color_state.SetColor(target, std::move(space), components);
  }
  MutoolColor mutool{.count = static_cast<uint8_t>(takes), .poppler_skipped = !poppler_reads};
  if (!MutoolComponents(takes, mutool.components))
    holder_.issues.disputed_operands = true;
  // With /X 0.2 0.3 rg the name is among the three operands that poppler takes, so it keeps its
  // earlier colour, and only mutool's 0.2 0.3 0 is noted beside that.
  if (!poppler_reads)
    return states_.color_state.SetMutoolColor(target, mutool);
  const std::span<const float> components = ComponentOperands(takes);
  const bool alike = std::equal(components.begin(), components.end(), mutool.components.begin());
  states_.color_state.SetColor(target, std::move(space), components);
  if (!alike)
    states_.color_state.SetMutoolColor(target, mutool);
}

void VUZE_ContentInterpreter::SetColorSpace(PaintTarget target) {
  ApplyMutoolClipText();
  const CQX_ByteStringView name = operands_.GetString(0);
  ColorSpaceRef space = FindColorSpace(name);
  // The current space stays in force when the name leads to none.
  if (!space)
    return Notify(MissingResource::ColorSpace, ResourceType::ColorSpace, name);
  if (target == PaintTarget::Fill &&
      (space->family() == ColorFamily::ICCBased || space->family() == ColorFamily::DeviceN))
    holder_.document()->RaiseFileVersion(kPdfVersion13);
  states_.color_state.GetWritable()[target].value.SetColorSpace(std::move(space));
}

// poppler skips sc or scn with more or fewer components than the space takes, or with one that is no number; mutool
// reads them as the operands of other operators. The colour stays poppler's and carries mutool's beside it; past
// poppler's stop, mutool's reading alone counts.
void VUZE_ContentInterpreter::SetComponents(PaintTarget target) {
  ApplyMutoolClipText();
  const size_t count = operands_.OperandCount();
  const VUZE_ColorStateRef& colors = states_.color_state;
  const VUZE_ColorSpace* space = colors.Get() ? (*colors)[target].value.space() : nullptr;
  // Without a colour space the colour counts as having one component.
  const size_t takes = space ? space->component_count() : 1;
  bool numbers = true;
  bool names = false;
  for (size_t i = 0; i < count; ++i) {
    numbers &= operands_.Get(i).IsNumber();
    names |= operands_.Get(i).kind == Operand::Kind::Name;
  }
  // Both skip it where a name is among the components.
  if (names && !operands_.HasOpenContainer())
    return;
  const std::span<const float> given = ComponentOperands(count);
  // A Pattern space is exempt from the comparison of counts. The null passed for the space goes
  // with sc and scn naming none: they only give components.
  if ((count == takes && numbers) || (space && space->family() == ColorFamily::Pattern) || operands_.HasOpenContainer())
    return states_.color_state.SetColor(target, nullptr, given);
  MutoolColor mutool{.count = static_cast<uint8_t>(takes), .poppler_skipped = true, .by_components = true};
  // Past poppler's stop the result goes straight into components_, the buffer that `given` views.
  // That is sound because the values are read from the operand stack, and because a failure leaves
  // the buffer untouched for the call below.
  if (!MutoolComponents(takes, poppler_stopped_ ? std::span<float>(components_) : std::span(mutool.components))) {
    holder_.issues.disputed_operands = true;
    return states_.color_state.SetColor(target, nullptr, given);
  }
  // In a space of three components, 0.1 0.2 sc gets here: poppler skips it, and mutool's 0.1 0.2 0
  // is carried beside the colour that stays.
  if (!poppler_stopped_)
    return states_.color_state.SetMutoolColor(target, mutool);
  states_.color_state.SetColor(target, nullptr, {components_.data(), takes});
}

// The last operand decides: 0.2 0.4 /P1 scn looks up P1 and passes 0.2 0.4 as the components,
// while without a name at the end it acts as sc. A pattern that is not found leaves the colour as
// it was.
void VUZE_ContentInterpreter::SetComponentsOrPattern(PaintTarget target) {
  ApplyMutoolClipText();
  if (operands_.Get(0).kind != Operand::Kind::Name)
    SetComponents(target);
  else if (ResourceRef<VUZE_Pattern> pattern = FindPattern(operands_.GetString(0), false))
    states_.color_state.SetPattern(target, std::move(pattern), ComponentOperands(operands_.OperandCount() - 1, 1));
}

// A device space can be replaced by the resources: DeviceRGB looks for DefaultRGB. The substitute
// must have as many components as the device space, or the operands that follow would no longer
// fit it. Pattern is returned before any lookup, and other names come from the resources.
ColorSpaceRef VUZE_ContentInterpreter::FindColorSpace(CQX_ByteStringView name) {
  constexpr std::string_view kDevice = "Device";
  const ColorSpaceRef stock = VUZE_ColorSpace::StockSpaceByName(name);
  if (name == "Pattern")
    return stock;
  if (!stock || !name.starts_with(kDevice))
    return LoadColorSpace(FindResourceObj(ResourceType::ColorSpace, name));
  const CQX_ByteString default_name("Default", name.substr(kDevice.size()));
  const ColorSpaceRef substitute = LoadColorSpace(FindResourceObj(ResourceType::ColorSpace, default_name));
  return substitute && substitute->component_count() == stock->component_count() ? substitute : stock;
}

// Keeps a null result as well, so a resource that gave no space is not loaded again in the
// session.
ColorSpaceRef VUZE_ContentInterpreter::LoadColorSpace(VUZE_Object* resource) {
  const auto [entry, is_new] = session_.color_spaces.try_emplace(resource);
  if (is_new)
    entry->second = cache_.GetColorSpace(resource);
  return entry->second;
}

ResourceRef<VUZE_Pattern> VUZE_ContentInterpreter::FindPattern(CQX_ByteStringView name, bool is_bare_shading) {
  const ResourceType type = is_bare_shading ? ResourceType::Shading : ResourceType::Pattern;
  VUZE_Object* resource = FindResourceObj(type, name);
  // The flag is part of the key, so one object used both as a bare shading and as a pattern gets
  // an entry for each.
  const auto [entry, is_new] = session_.patterns.try_emplace({resource, is_bare_shading});
  if (is_new)
    entry->second = holder_.document()->LoadPattern(resource, is_bare_shading, Rounded(states_.parent_matrix));
  // The result is dropped on purpose: Rounded notes in the holder's issues when the matrix loses
  // precision, and this has to happen for a pattern that was loaded earlier too.
  if (const VUZE_Dictionary* dict = resource && !is_bare_shading ? resource->GetDict() : nullptr)
    Rounded(PreciseMatrix::From(dict->GetMatrix("Matrix")) * states_.parent_matrix);
  // A pattern whose own stream is still being interpreted would lead back into itself without end,
  // so it is reported as missing instead.
  if (entry->second && !session_.forms_in_progress.contains(resource->AsStream()))
    return entry->second;
  Notify(is_bare_shading ? MissingResource::Shading : MissingResource::Pattern, type, name);
  return nullptr;
}
