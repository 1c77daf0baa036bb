/*
 * Keeps the stack of marked-content sequences around a page object and looks up the MCID among
 * them; a parameter is either borrowed or owned by its item.
 */
#include "content/page/state/content_marks.h"

#include "document/objects/objects.h"

namespace {

bool IsPropertyList(const VUZE_Object* object) {
  return object && (object->Is<VUZE_Dictionary>() || object->Is<VUZE_Array>());
}

}  // namespace

VUZE_ContentMarkItem::VUZE_ContentMarkItem(CQX_ByteString tag, VUZE_Object* parameter, bool clone)
    : tag_(std::move(tag)), parameter_(IsPropertyList(parameter) ? parameter : nullptr) {
  if (parameter_ && clone)
    SetParameter(parameter_->Clone(true));
}

void VUZE_ContentMarkItem::SetParameter(std::unique_ptr<VUZE_Object> parameter) {
  // Both pointers change together: a dictionary or array is owned and pointed to, and a value of
  // another type is destroyed and leaves both null.
  owned_ = IsPropertyList(parameter.get()) ? std::move(parameter) : nullptr;
  parameter_ = owned_.get();
}

VUZE_ContentMarkItem& VUZE_ContentMarks::AddItem(CQX_ByteString tag, VUZE_Object* parameter, bool clone) {
  return *items_.emplace_back(std::make_shared<VUZE_ContentMarkItem>(std::move(tag), parameter, clone));
}

void VUZE_ContentMarks::RemoveLast() {
  if (!items_.empty())
    items_.pop_back();
}

// Searches from the innermost outwards: MCID 3 outside and 7 inside gives 7.
int32_t VUZE_ContentMarks::FindMCID() const {
  for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
    const auto* properties = ObjectCast<VUZE_Dictionary>((*item)->parameter());
    if (properties && properties->KeyExist("MCID"))
      return properties->GetInteger("MCID");
  }
  return kNoMcid;
}
