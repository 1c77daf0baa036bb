/*
 * Sets up a content holder over a form's stream, parses it with the graphics states of the place
 * where it is drawn, and can copy the form or move it to a stream of its own.
 */
#include "content/page/form_xobject.h"

#include "content/page/parser/content_loader.h"
#include "content/page/parser/parser_states.h"
#include "document/document.h"

VUZE_FormXObject::VUZE_FormXObject(VUZE_Document& document, VUZE_Dictionary* page_resources, VUZE_Stream& stream,
                                   VUZE_Dictionary* parent_resources)
    : parent_resources_(parent_resources) {
  document_ = &document;
  form_stream_ = &stream;
  dict_ = stream.GetDict();
  page_resources_ = page_resources;
  resources_ = dict_->GetDict("Resources");
  if (!resources_)
    resources_ = parent_resources ? parent_resources : page_resources;
  // Comes last because it reads dict_ and document_ and resolves the group's colour space against
  // resources_.
  LoadTransparencyGroup();
}

void VUZE_FormXObject::StartParse(const FormParseArguments& arguments, bool clear_first) {
  BeginParse(clear_first, [&](VUZE_ContentLoader& loader) {
    // Runs only when BeginParse really starts a loader, so a call that changes nothing keeps the
    // states of the earlier parse.
    inherited_states_.CopyStates(arguments.initial_states ? *arguments.initial_states : VUZE_ParserStates());
    loader.StartForm(*this, arguments);
  });
}

void VUZE_FormXObject::ParseAll(const FormParseArguments& arguments, bool clear_first) {
  // If a parse is already under way, this does nothing, and the next line finishes that parse with
  // the arguments it was started with.
  StartParse(arguments, clear_first);
  ContinueParse(nullptr);
}

std::unique_ptr<VUZE_FormXObject> VUZE_FormXObject::Clone(bool copy_marks) const {
  auto clone = std::make_unique<VUZE_FormXObject>(*document_, page_resources_, *form_stream_, parent_resources_);
  for (const VUZE_GraphicsObject& object : objects())
    clone->Append(object.Clone(copy_marks));
  // The clone has no loader with which to finish a parse.
  clone->parse_state_ = parse_state_ == ParseState::Parsing ? ParseState::Failed : parse_state_;
  // The used names are not copied, so used_names() of the clone is empty until it parses or
  // records names itself.
  clone->content_flags = content_flags;
  clone->issues = issues;
  clone->inherited_states_ = inherited_states_;
  return clone;
}

bool VUZE_FormXObject::DetachStream() {
  // Copied before any member changes, so a failure leaves the holder on its old stream.
  std::unique_ptr<VUZE_Dictionary> dict = CloneObject(*dict_);
  if (!dict)
    return false;
  form_stream_ = document_->GetStore().Adopt(std::make_unique<VUZE_Stream>(HeapBytes(), std::move(dict)));
  form_stream_->ClearData();
  dict_ = form_stream_->GetDict();
  // The form's own resources must now come from the copied dictionary; borrowed ones stay as they
  // are.
  if (VUZE_Dictionary* own = dict_->GetDict("Resources"))
    resources_ = own;
  return true;
}
