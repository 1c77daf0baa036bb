#pragma once

#include <memory>

#include "document/objects/dictionary.h"

class VUZE_Document;

// ISO 32000-1, table 198.
enum class ActionType {
  Unknown,
  GoTo,
  GoToR,
  GoToE,
  Launch,
  Thread,
  URI,
  Sound,
  Movie,
  Hide,
  Named,
  SubmitForm,
  ResetForm,
  ImportData,
  JavaScript,
  SetOCGState,
  Rendition,
  Trans,
  GoTo3DView,
};

// A new action dictionary: an indirect object of the document, or without one a loose object that this holder owns.
class VUZE_Action {
 public:
  static VUZE_Action Create(VUZE_Document* document, ActionType type);

  VUZE_Dictionary& dict() const { return *dict_; }
  void SetURI(CQX_ByteString uri) { dict_->SetAtString("URI", std::move(uri)); }

 private:
  VUZE_Action() = default;

  std::unique_ptr<VUZE_Dictionary> loose_ = std::make_unique<VUZE_Dictionary>();
  VUZE_Dictionary* dict_ = loose_.get();
};
