#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>

#include "content/font/character_code.h"
#include "content/font/face/font_face.h"
#include "core/geometry/rect.h"
#include "core/memory/object.h"
#include "core/platform/mutex.h"
#include "core/text/byte_string.h"
#include "core/text/wide_string.h"

class VUZE_CIDFont;
class VUZE_SimpleFont;
class VUZE_Dictionary;
class VUZE_Document;
class VUZE_StreamReader;
class VUZE_ToUnicodeMap;
class VUZE_Type1Font;
class VUZE_Type3Font;

enum class FontKind : uint32_t { Type1 = 1, TrueType = 2, Type3 = 3, CID = 4 };

using GlyphNameMap = std::map<uint32_t, CQX_ByteString>;

// In thousandths of the em.
struct WidthRange {
  float least = 0;
  float most = 0;
};

// What a viewer draws for a code: the glyph that the layout has, another one (where it reads the code by another
// encoding), or nothing.
enum class ReaderGlyph : uint8_t { Layout, Other, None };

// A code's width, in thousandths of the em, as each of the two viewers that may read it otherwise takes it: the one
// that sums text positions in double precision and the one that sums them in single precision (which advances by the
// width rounded as NarrowWidth gives it), and what each draws.
struct ReaderWidths {
  float as_double = 0;
  float as_single = 0;
  ReaderGlyph double_glyph = ReaderGlyph::Layout;
  ReaderGlyph single_glyph = ReaderGlyph::Layout;
};

// A width of Widths or W as a reader of single precision advances by it, in whole thousandths: a fraction rounded
// half up and then towards 0 (277.8 by 278, -2.7 by -2, -1000.6 by -1000), or only cut down towards 0 where it does not
// round (as MissingWidth). Fitted on that reader's glyph positions. None for what is no real width.
std::optional<float> WholeThousandths(float width, bool rounds = true);
// The length of the number that a word begins with, as a reader that ends a number at its first other byte takes it:
// one viewer reads a word of an array that is no object but begins as a number (1e3) as that number and the rest.
size_t LeadingNumberLength(CQX_ByteStringView word);

// A font of a PDF document (ISO 32000-1, 9.5): splits strings into codes and gives each code's glyph, metrics and
// text. Metrics are in thousandths of the em, and a box's top is its upper edge. Threads may share a font; its
// dictionary and its document must outlive it.
class VUZE_Font : public CQX_Object {
 public:
  // Null when the dictionary is null or unusable. Only fonts without an embedded program can do without a document.
  static std::unique_ptr<VUZE_Font> FromDict(VUZE_Document* document, VUZE_Dictionary* dict);
  // The document's stock font for a standard font's name or alias, else null. Its dictionary is a direct object that
  // belongs to the font and to no document.
  static std::shared_ptr<VUZE_Font> StandardFont(const VUZE_Document* document, CQX_ByteStringView name);

  virtual ~VUZE_Font();

  FontKind GetKind() const { return kind_; }
  // Null for a font of another kind.
  const VUZE_Type1Font* AsType1() const;
  const VUZE_CIDFont* AsCIDFont() const;
  // Of every kind but CID, whose codes are one byte.
  const VUZE_SimpleFont* AsSimpleFont() const;
  VUZE_Type3Font* AsType3();

  VUZE_Document* GetDocument() const { return document_; }
  VUZE_Dictionary* GetFontDict() const { return dict_; }
  const CQX_ByteString& GetBaseFontName() const { return base_font_; }
  bool IsEmbedded() const { return font_file_ != nullptr; }
  uint32_t GetFlags() const { return flags_; }
  CQX_RectI GetFontBBox() const { return font_box_; }
  int GetAscent() const { return ascent_; }
  int GetDescent() const { return descent_; }
  int GetItalicAngle() const { return italic_angle_; }
  int GetStemV() const { return stem_v_; }

  virtual bool IsVertical() const { return face_.IsVertical(); }
  virtual bool IsUnicodeCompatible() const = 0;

  // The code at `offset`, which moves past it but never past the end.
  virtual uint32_t GetNextCode(CQX_ByteStringView bytes, size_t& offset) const;
  virtual size_t CountCodes(CQX_ByteStringView bytes) const { return bytes.size(); }
  virtual size_t CodeLength(uint32_t /*code*/) const { return 1; }
  // Answers the number of bytes written.
  size_t EncodeCode(uint32_t code, std::span<uint8_t, kMaxCodeLength> bytes) const;
  void AppendCode(CQX_ByteString& bytes, uint32_t code) const;

  // kNoGlyph when the code has none.
  virtual uint32_t GlyphFromCode(uint32_t code, bool* is_vertical_form = nullptr) const = 0;
  virtual uint32_t ExtGlyphFromCode(uint32_t code) const { return GlyphFromCode(code); }
  // The face that holds a glyph of this font.
  virtual const CQX_FontFace& GetFace(uint32_t /*glyph*/ = 0) const { return face_; }
  // Adds the names of the codes that `names` lacks; false when the font has none to give.
  virtual bool GetGlyphNameMap(GlyphNameMap& /*names*/) const { return false; }

  // The width with the fraction that the dictionary gives it, which is what viewers advance by.
  virtual float ExactCharWidth(uint32_t code) const = 0;
  virtual int CharWidth(uint32_t code) const { return SaturateToInt(ExactCharWidth(code)); }
  int StringWidth(CQX_ByteStringView bytes) const;
  // Whether viewers may give the codes other widths than ExactCharWidth: they do not agree on the widths of some fonts
  // that state none.
  virtual bool HasUncertainWidths() const { return false; }
  // Whether viewers may give this code another width than ExactCharWidth; false only where none does.
  virtual bool MayDisputeWidth(uint32_t) const { return HasUncertainWidths(); }
  // From the narrowest to the widest width that a viewer may give the code.
  virtual WidthRange PlausibleWidths(uint32_t code) const {
    const float width = ExactCharWidth(code);
    return {width, width};
  }
  // The width that each viewer gives the code, where each is known; none where a viewer may take any width from
  // PlausibleWidths, as where it may measure the font by one of several others.
  virtual std::optional<ReaderWidths> WidthsByReader(uint32_t code) const {
    const float width = ExactCharWidth(code);
    return ReaderWidths{width, width};
  }
  // The width that a reader of single precision advances by, where it is known: a whole number of thousandths.
  virtual std::optional<float> NarrowWidth(uint32_t code) const {
    const float width = ExactCharWidth(code);
    return std::trunc(width) == width ? std::optional(width) : std::nullopt;
  }
  // The advance that the font program gives the code's glyph.
  virtual int GlyphAdvance(uint32_t code) const;
  virtual CQX_RectI CharBBox(uint32_t code) const = 0;
  // Where the box is that of a substitute's glyph stretched to the width that the font gives it: the box of the glyph
  // as viewers draw it, at its own width, or narrowed to the given one where that is less.
  virtual std::optional<CQX_RectI> UnstretchedCharBBox(uint32_t) const { return std::nullopt; }
  // Where the reader of single precision draws a glyph of its own in place of the layout's (`WidthsByReader`), that
  // glyph's box at the width that it gives the code; none where it is not known.
  virtual std::optional<CQX_RectF> SingleReaderGlyphBox(uint32_t /*code*/) const { return std::nullopt; }
  // So too for the reader of double precision.
  virtual std::optional<CQX_RectF> DoubleReaderGlyphBox(uint32_t /*code*/) const { return std::nullopt; }
  // From 0 to the advance and from the descender to the ascender, widened to the glyph's height.
  virtual CQX_RectI CharCellBox(uint32_t code) const = 0;
  // Works out the font box, the ascent and the descent where the dictionary left them out.
  void FillMissingMetrics();

  // By the ToUnicode map, else by the encoding; `strict` leaves out what is only a guess.
  CQX_WideString UnicodeTextFromCode(uint32_t code, bool strict = false) const;
  // A code without text stands for itself.
  CQX_WideString DecodeText(CQX_ByteStringView bytes) const;
  // Without a code, simple fonts answer kNoCode and CID fonts 0.
  uint32_t CodeForUnicode(char32_t unicode) const;
  // Leaves out the characters without a code.
  CQX_ByteString EncodeText(CQX_WideStringView text) const;

  // These go by the encoding alone and answer 0 or nothing when it does not tell.
  virtual char32_t UnicodeFromCode(uint32_t code, bool strict) const = 0;
  virtual CQX_WideString UnicodeSequenceFromCode(uint32_t /*code*/) const { return {}; }
  virtual uint32_t CodeFromUnicode(char32_t unicode) const = 0;
  // The character that the embedded program's Unicode charmap gives the code's glyph.
  virtual std::optional<char32_t> UnicodeFromGlyph(uint32_t /*code*/) const { return std::nullopt; }

 protected:
  VUZE_Font(FontKind kind, VUZE_Document* document, VUZE_Dictionary& dict);

  [[nodiscard]] virtual bool Load() = 0;
  void LoadFontDescriptor(const VUZE_Dictionary& descriptor);
  // Loads the face from the data of the font file.
  [[nodiscard]] virtual bool LoadProgram(std::span<const uint8_t> data, const VUZE_Dictionary& descriptor);
  // Whether the face's ascender and descender lie on either side of the baseline and about an em apart.
  bool HasPlausibleVerticalMetrics() const;
  // Takes the extremes of the letters in thousandths.
  void AdjustVerticalMetrics(int top, int bottom);

  VUZE_Document* const document_;
  VUZE_Dictionary* const dict_;
  std::shared_ptr<VUZE_StreamReader> font_file_;  // Holds the data of `face_`.
  CQX_FontFace face_;
  CQX_ByteString base_font_;
  uint32_t flags_ = 0;
  CQX_RectI font_box_;
  int stem_v_ = 0;
  int ascent_ = 0;
  int descent_ = 0;
  int italic_angle_ = 0;
  // Guards whatever is filled on first use. Taken before the engine's lock, never after it.
  mutable QxMutex mutex_;

 private:
  void LoadFontFile(const VUZE_Dictionary& descriptor);
  void TakeMetricsFromFace();
  CQX_RectI UniteGlyphBoxes() const;
  const VUZE_ToUnicodeMap* LoadToUnicode() const;

  const FontKind kind_;
  mutable std::unique_ptr<VUZE_ToUnicodeMap> to_unicode_;
  mutable bool to_unicode_tried_ = false;
};
