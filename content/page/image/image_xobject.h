#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "content/page/image/dib_source.h"
#include "content/page/image/image_writer.h"
#include "content/page/resource_ref.h"
#include "core/platform/mutex.h"
#include "document/objects/stream.h"

class VUZE_Document;
class VUZE_Page;

// An image resource: the stream of an image XObject or of an inline image. The document's cache shares the image of an
// indirect stream among all objects that draw it; any other image belongs to one object.
class VUZE_ImageXObject : public CQX_LockObject {
 public:
  explicit VUZE_ImageXObject(VUZE_Document& document) : document_(document) {}

  // Borrows a stream of the document. False for null.
  bool BindStream(VUZE_Stream* stream);
  // Takes over a stream that nothing else holds. The dictionary of an inline image has its keys and names in full.
  void AdoptStream(std::unique_ptr<VUZE_Stream> stream, bool is_inline);
  // Hands an adopted stream to the document, after which the image is an XObject; any other stream stays as it is.
  void MakeStreamIndirect();
  // What a copy of an image object draws: the shared image of an indirect stream, else a copy. Null without a stream.
  ResourceRef<VUZE_ImageXObject> CloneForObject() const;

  // Decodes an image of any kind, with its mask, in one call; VUZE_ImageLoader does so in steps.
  std::optional<DecodedImage> DecodeNow(const ImageLoadOptions& options = {}) const;
  // Adds the colour space that the parser found for an inline image.
  ImageLoadOptions WithOwnColorSpace(ImageLoadOptions options) const;
  // Stores a copy in the page's render cache, if it has one. Null empties what is stored.
  void CacheBitmap(VUZE_Page& page, const CQX_DIBSource* bitmap);

  // Both replace the data and the dictionary, of which only "OC", "Intent", "Interpolate" and "StructParent" stay. The
  // stream remains the same object, so all its uses change; an inline image becomes an XObject. A failure changes
  // nothing.
  //
  // The bitmap's alpha becomes the soft mask, or else `mask` when it is of a mask format. `flags` are ImageWriteFlags.
  // `color_key` is the range of transparent indexes of an 8-bit bitmap with a palette.
  [[nodiscard]] bool WriteBitmap(const CQX_DIBitmap& bitmap, uint32_t flags = 0, const CQX_DIBitmap* mask = nullptr,
                                 std::span<const uint32_t> color_key = {});
  // Takes a JPEG file of 1, 3 or 4 components as it is.
  [[nodiscard]] bool WriteJpeg(std::span<const uint8_t> jpeg, const CQX_DIBitmap* mask = nullptr);
  // Takes the makings of an image stream as they are, such as samples that keep a depth that a bitmap does not hold.
  [[nodiscard]] bool WriteEncoded(EncodedImage image) { return Replace(std::move(image)); }

  VUZE_Document& document() const { return document_; }
  // Null until one is bound or written.
  VUZE_Stream* stream() const { return stream_; }
  bool is_inline() const { return is_inline_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool is_stencil() const { return is_stencil_; }
  bool interpolates() const { return interpolates_; }
  VUZE_Dictionary* optional_content() const { return optional_content_; }

  // The resource that the "ColorSpace" name of an inline image stands for; null when it names none.
  VUZE_Object* inline_color_space() const { return inline_color_space_; }
  void set_inline_color_space(VUZE_Object* resource) { inline_color_space_ = resource; }

  // An inline image's text as the content gave it, around its data: from after BI to the data, and from the data to
  // the end of EI. It lasts until the stream is bound or written again, so that an unchanged image is written back as
  // it was, however its dictionary was spelt.
  struct InlineText {
    CQX_ByteString before_data;
    CQX_ByteString after_data;
  };
  const std::optional<InlineText>& inline_text() const { return inline_text_; }
  void set_inline_text(InlineText text) { inline_text_ = std::move(text); }

 private:
  void ReadDictionary();
  bool Replace(std::optional<EncodedImage> image);

  VUZE_Document& document_;
  VUZE_Stream* stream_ = nullptr;
  std::unique_ptr<VUZE_Stream> owned_stream_;
  VUZE_Object* inline_color_space_ = nullptr;
  std::optional<InlineText> inline_text_;
  VUZE_Dictionary* optional_content_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool is_inline_ = false;
  bool is_stencil_ = false;
  bool interpolates_ = false;
};
