/*
 * Ties an image to its stream, which it either owns or merely points to, and keeps the size and
 * flags read from the dictionary. Each change of stream goes through BindStream, which reads them
 * again. MakeStreamIndirect hands an owned stream over to the document's store.
 */
#include "pdf/page/image/image_xobject.h"

#include "pdf/document/document.h"
#include "pdf/document/resources/doc_resource_cache.h"

bool VUZE_ImageXObject::BindStream(VUZE_Stream* stream) {
  if (!stream)
    return false;
  const CQX_MutexGuard guard(*this);
  // Binding the owned stream again must not free it.
  if (stream != owned_stream_.get())
    owned_stream_.reset();
  stream_ = stream;
  is_inline_ = false;
  inline_color_space_ = nullptr;
  ReadDictionary();
  return true;
}

void VUZE_ImageXObject::AdoptStream(std::unique_ptr<VUZE_Stream> stream, bool is_inline) {
  const CQX_MutexGuard guard(*this);
  if (!BindStream(stream.get()))
    return;
  owned_stream_ = std::move(stream);
  // Set after BindStream, which clears it.
  is_inline_ = is_inline;
}

void VUZE_ImageXObject::MakeStreamIndirect() {
  const CQX_MutexGuard guard(*this);
  if (!owned_stream_)
    return;
  VUZE_Dictionary& dict = *stream_->GetDict();
  dict.SetAtName("Type", "XObject");
  dict.SetAtName("Subtype", "Image");
  // Must precede BindStream, which drops the inline colour space and takes an image without this
  // key for a stencil.
  if (inline_color_space_)
    dict.SetAt("ColorSpace", *inline_color_space_, document_.GetStore());
  BindStream(document_.GetStore().Adopt(std::move(owned_stream_)));
}

void VUZE_ImageXObject::ReadDictionary() {
  const VUZE_Dictionary& dict = *stream_->GetDict();
  optional_content_ = dict.GetDict("OC");
  is_stencil_ = !dict.KeyExist("ColorSpace") || dict.GetInteger("ImageMask") != 0;
  interpolates_ = dict.GetInteger("Interpolate") != 0;
  width_ = dict.GetInteger("Width");
  height_ = dict.GetInteger("Height");
}

ResourceRef<VUZE_ImageXObject> VUZE_ImageXObject::CloneForObject() const {
  // Indirect streams are shared through the cache; a direct one is copied.
  if (!stream_ || stream_->IsIndirect())
    return document_.GetDocResourceCache()->GetImage(stream_);
  auto clone = std::make_shared<VUZE_ImageXObject>(document_);
  clone->AdoptStream(CloneObject(*stream_), is_inline_);
  clone->inline_color_space_ = inline_color_space_;
  return clone;
}
