/*
 * Ties an image resource to its stream, which is either borrowed from the document or owned here,
 * and swaps in new contents on a write. BindStream is the centre: adopting, handing over and
 * replacing all pass through it, and it rereads the cached fields and clears what belongs to an
 * inline image. Inline details must therefore be used before it runs, or set after it.
 */
#include "content/page/image/image_xobject.h"

#include "content/page/image/page_render_cache.h"
#include "content/page/page.h"
#include "content/resources/doc_resource_cache.h"
#include "document/document.h"

bool VUZE_ImageXObject::BindStream(VUZE_Stream* stream) {
  if (!stream)
    return false;
  const CQX_MutexGuard guard(*this);
  // Rebinding the stream already owned, as Replace may do, must not destroy it.
  if (stream != owned_stream_.get())
    owned_stream_.reset();
  stream_ = stream;
  is_inline_ = false;
  inline_color_space_ = nullptr;
  inline_text_.reset();
  ReadDictionary();
  return true;
}

void VUZE_ImageXObject::AdoptStream(std::unique_ptr<VUZE_Stream> stream, bool is_inline) {
  const CQX_MutexGuard guard(*this);
  if (!BindStream(stream.get()))
    return;
  // Ownership and `is_inline_` come after BindStream, which drops the former stream and clears the
  // flag. It also takes the same lock again.
  owned_stream_ = std::move(stream);
  is_inline_ = is_inline;
}

void VUZE_ImageXObject::MakeStreamIndirect() {
  const CQX_MutexGuard guard(*this);
  if (!owned_stream_)
    return;
  VUZE_Dictionary& dict = *stream_->GetDict();
  dict.SetAtName("Type", "XObject");
  dict.SetAtName("Subtype", "Image");
  // Has to precede BindStream, which forgets the inline colour space.
  if (inline_color_space_)
    dict.SetAt("ColorSpace", *inline_color_space_, document_.GetStore());
  BindStream(document_.GetStore().Adopt(std::move(owned_stream_)));
}

void VUZE_ImageXObject::ReadDictionary() {
  const VUZE_Dictionary& dict = *stream_->GetDict();
  optional_content_ = dict.GetDict("OC");
  // An image without a "ColorSpace" counts as a stencil even if "ImageMask" is absent.
  is_stencil_ = !dict.KeyExist("ColorSpace") || dict.GetInteger("ImageMask") != 0;
  interpolates_ = dict.GetInteger("Interpolate") != 0;
  width_ = dict.GetInteger("Width");
  height_ = dict.GetInteger("Height");
}

ResourceRef<VUZE_ImageXObject> VUZE_ImageXObject::CloneForObject() const {
  if (!stream_ || stream_->IsIndirect())
    return document_.LoadImage(stream_);
  auto clone = std::make_shared<VUZE_ImageXObject>(document_);
  // Adopting clears the inline colour space and text, so both are copied afterwards.
  clone->AdoptStream(CloneObject(*stream_), is_inline_);
  clone->inline_color_space_ = inline_color_space_;
  clone->inline_text_ = inline_text_;
  return clone;
}

ImageLoadOptions VUZE_ImageXObject::WithOwnColorSpace(ImageLoadOptions options) const {
  // A colour space chosen by the caller wins over the inline one.
  if (!options.color_space)
    options.color_space = inline_color_space_;
  return options;
}

std::optional<DecodedImage> VUZE_ImageXObject::DecodeNow(const ImageLoadOptions& options) const {
  auto source = std::make_unique<VUZE_DIBSource>();
  if (!source->Load(document_, stream_, WithOwnColorSpace(options)))
    return std::nullopt;
  return DecodedImage::From(std::move(source));
}

void VUZE_ImageXObject::CacheBitmap(VUZE_Page& page, const CQX_DIBSource* bitmap) {
  const CQX_MutexGuard guard(*this);
  if (page.render_cache())
    page.render_cache()->CacheBitmap(stream_, bitmap);
}

bool VUZE_ImageXObject::WriteBitmap(const CQX_DIBitmap& bitmap, uint32_t flags, const CQX_DIBitmap* mask,
                                    std::span<const uint32_t> color_key) {
  return Replace(EncodeBitmapImage(document_.GetStore(), bitmap, flags, mask, color_key));
}

bool VUZE_ImageXObject::WriteJpeg(std::span<const uint8_t> jpeg, const CQX_DIBitmap* mask) {
  return Replace(EncodeJpegImage(document_.GetStore(), jpeg, mask));
}

bool VUZE_ImageXObject::Replace(std::optional<EncodedImage> image) {
  if (!image)
    return false;
  const CQX_MutexGuard guard(*this);
  if (!stream_)
    AdoptStream(std::make_unique<VUZE_Stream>(), /*is_inline=*/false);
  // Moves the kept entries over before InitStream replaces the old dictionary. They override new
  // ones, so an old "Interpolate" wins over the one set for JBIG2.
  for (const CQX_ByteStringView key : {"OC", "Intent", "Interpolate", "StructParent"}) {
    if (std::unique_ptr<VUZE_Object> kept = stream_->GetDict()->RemoveAt(key))
      image->dict->SetAt(key, std::move(kept));
  }
  stream_->InitStream(std::move(image->data), std::move(image->dict));
  // An inline image could refer to no palette or mask.
  return BindStream(stream_);
}
