#include "document/action.h"

#include <iterator>

#include "document/document.h"

VUZE_Action VUZE_Action::Create(VUZE_Document* document, ActionType type) {
  static constexpr const char* kNames[] = {"Unknown",     "GoTo",       "GoToR",     "GoToE",      "Launch",
                                           "Thread",      "URI",        "Sound",     "Movie",      "Hide",
                                           "Named",       "SubmitForm", "ResetForm", "ImportData", "JavaScript",
                                           "SetOCGState", "Rendition",  "Trans",     "GoTo3DView"};
  static_assert(std::size(kNames) == static_cast<size_t>(ActionType::GoTo3DView) + 1);
  VUZE_Action action;
  if (document)
    document->GetStore().AddIndirectObject(std::move(action.loose_));
  action.dict_->SetAtName("Type", "Action");
  action.dict_->SetAtName("S", kNames[static_cast<size_t>(type)]);
  return action;
}
