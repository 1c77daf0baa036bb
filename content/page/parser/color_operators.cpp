// The colour operators (ISO 32000-1, 8.6.8).

#include "content/page/parser/content_interpreter.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"

namespace {

// The first version with ICCBased and DeviceN spaces.
constexpr int kPdfVersion13 = 13;

}  // namespace

std::span<const float> VUZE_ContentInterpreter::ComponentOperands(size_t count, size_t skipped) {
  for (size_t i = 0; i < count; ++i)
    components_[i] = Float(skipped + count - 1 - i);
  return {components_.data(), count};
}

void VUZE_ContentInterpreter::SetDeviceColor(PaintTarget target, ColorFamily family) {
  ColorSpaceRef space = VUZE_ColorSpace::StockSpace(family);
  const std::span<const float> components = ComponentOperands(space->component_count());
  states_.color_state.SetColor(target, std::move(space), components);
}

void VUZE_ContentInterpreter::SetColorSpace(PaintTarget target) {
  const CQX_ByteStringView name = operands_.GetString(0);
  ColorSpaceRef space = FindColorSpace(name);
  if (!space)
    return Notify(MissingResource::ColorSpace, ResourceType::ColorSpace, name);
  if (target == PaintTarget::Fill &&
      (space->family() == ColorFamily::ICCBased || space->family() == ColorFamily::DeviceN))
    holder_.document()->RaiseFileVersion(kPdfVersion13);
  states_.color_state.GetWritable()[target].value.SetColorSpace(std::move(space));
}

void VUZE_ContentInterpreter::SetComponents(PaintTarget target) {
  states_.color_state.SetColor(target, nullptr, ComponentOperands(operands_.OperandCount()));
}

void VUZE_ContentInterpreter::SetComponentsOrPattern(PaintTarget target) {
  if (operands_.Get(0).kind != Operand::Kind::Name)
    SetComponents(target);
  else if (ResourceRef<VUZE_Pattern> pattern = FindPattern(operands_.GetString(0), false))
    states_.color_state.SetPattern(target, std::move(pattern), ComponentOperands(operands_.OperandCount() - 1, 1));
}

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

ColorSpaceRef VUZE_ContentInterpreter::LoadColorSpace(VUZE_Object* resource) {
  const auto [entry, is_new] = session_.color_spaces.try_emplace(resource);
  if (is_new)
    entry->second = cache_.GetColorSpace(resource);
  return entry->second;
}

ResourceRef<VUZE_Pattern> VUZE_ContentInterpreter::FindPattern(CQX_ByteStringView name, bool is_bare_shading) {
  const ResourceType type = is_bare_shading ? ResourceType::Shading : ResourceType::Pattern;
  VUZE_Object* resource = FindResourceObj(type, name);
  const auto [entry, is_new] = session_.patterns.try_emplace({resource, is_bare_shading});
  if (is_new)
    entry->second = holder_.document()->LoadPattern(resource, is_bare_shading, Rounded(states_.parent_matrix));
  if (const VUZE_Dictionary* dict = resource && !is_bare_shading ? resource->GetDict() : nullptr)
    Rounded(PreciseMatrix::From(dict->GetMatrix("Matrix")) * states_.parent_matrix);
  if (entry->second && !session_.forms_in_progress.contains(resource->AsStream()))
    return entry->second;
  Notify(is_bare_shading ? MissingResource::Shading : MissingResource::Pattern, type, name);
  return nullptr;
}
