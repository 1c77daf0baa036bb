#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "content/font/cid_metrics.h"
#include "content/font/cmap/character_collection.h"
#include "content/font/face/standard_fonts.h"
#include "content/font/font.h"
#include "core/memory/heap_array.h"

class VUZE_CID2UnicodeMap;
class VUZE_CIDHalfWidthFallback;
class VUZE_CMap;

namespace font {
class CharmapLookup;
}

// A Type 0 font with its descendant CIDFont (ISO 32000-1, 9.7), or a TrueType font dictionary that names a Chinese
// face and so has GBK codes. The CMap turns codes into CIDs, which have the metrics and lead to the glyphs.
class VUZE_CIDFont final : public VUZE_Font {
 public:
  VUZE_CIDFont(VUZE_Document* document, VUZE_Dictionary& dict);
  ~VUZE_CIDFont() override;

  // A Type 0 font whose descendant viewers take, but whose Encoding is neither a stream nor the name of a CMap that
  // they know: both show its text as that of a font that the resources lack, mutool in Times-Roman and poppler not
  // at all, moving on over none of it.
  static bool NamesNoCMap(const VUZE_Dictionary& dict);

  CharacterCollection GetCollection() const { return collection_; }
  uint16_t CodeToCID(uint32_t code) const;
  // From the horizontal origin of the glyph to its vertical one.
  GlyphOrigin VerticalOrigin(uint16_t cid) const { return metrics_.VerticalOrigin(cid); }
  // Negative when the text runs downwards.
  float VerticalAdvance(uint16_t cid) const { return metrics_.VerticalAdvance(cid); }
  // As a reader of single precision advances by it, in whole thousandths, as `NarrowWidth` gives a width.
  std::optional<float> NarrowVerticalAdvance(uint16_t cid) const { return WholeThousandths(VerticalAdvance(cid)); }

  bool IsVertical() const override;
  bool IsUnicodeCompatible() const override;
  uint32_t GetNextCode(CQX_ByteStringView bytes, size_t& offset) const override;
  size_t CountCodes(CQX_ByteStringView bytes) const override;
  size_t CodeLength(uint32_t code) const override;
  uint32_t GlyphFromCode(uint32_t code, bool* is_vertical_form = nullptr) const override;
  const CQX_FontFace& GetFace(uint32_t glyph = 0) const override;
  float ExactCharWidth(uint32_t code) const override;
  std::optional<float> NarrowWidth(uint32_t code) const override;
  bool HasUncertainWidths() const override;
  WidthRange PlausibleWidths(uint32_t code) const override;
  std::optional<ReaderWidths> WidthsByReader(uint32_t code) const override;
  // Where the reader of double precision cuts the string into codes by the bytes of the CMap's mappings, not by its
  // code-space ranges: the length of each of its codes, the width by which it advances over it and the CID that it
  // shows. Empty where it cuts every string as the layout does.
  struct MappedCodeWidth {
    size_t length;
    float width;
    uint16_t cid;
  };
  std::vector<MappedCodeWidth> CodesByMappings(CQX_ByteStringView bytes) const;
  // After how many codes the reader of single precision adds the character spacing over the code, and after how many
  // of those the word spacing: none over a code that it neither draws nor advances past.
  std::pair<int, int> SingleReaderSpacing(uint32_t code) const;
  std::optional<CQX_RectF> SingleReaderGlyphBox(uint32_t code) const override;
  CQX_RectI CharBBox(uint32_t code) const override;
  CQX_RectI CharCellBox(uint32_t code) const override;
  char32_t UnicodeFromCode(uint32_t code, bool strict) const override;
  CQX_WideString UnicodeSequenceFromCode(uint32_t code) const override;
  uint32_t CodeFromUnicode(char32_t unicode) const override;
  std::optional<char32_t> UnicodeFromGlyph(uint32_t code) const override;

 private:
  // cid_font.cpp
  bool Load() override;
  bool LoadProgram(std::span<const uint8_t> data, const VUZE_Dictionary& descriptor) override;
  void LoadGBKTrueType();
  [[nodiscard]] bool LoadCMap();
  void LoadCollection(const VUZE_Dictionary& descendant);
  void LoadSubstitute();
  void PDF_SelectCJKCharmap() const;
  void LoadCIDToGIDMap(const VUZE_Dictionary& owner);
  void CorrectAscentDescent();
  char32_t UnicodeFromCID(uint16_t cid) const;
  std::optional<std::pair<float, ReaderGlyph>> SingleReaderWidth(uint32_t code) const;
  std::optional<uint32_t> SingleReaderGlyphIndex(uint32_t code) const;
  bool SingleReaderDrawsLayoutGlyph(uint32_t code) const;
  uint32_t SearchCode(char32_t unicode) const;

  // cid_font_glyphs.cpp
  FoundGlyph FindGlyph(uint32_t code) const;
  FoundGlyph GlyphInProgram(uint32_t code) const;
  FoundGlyph GlyphInSubstitute(uint32_t code) const;
  FoundGlyph GlyphWithoutUnicode(uint32_t code) const;
  FoundGlyph GlyphForUnicode(uint32_t code, char32_t unicode) const;
  char32_t UnicodeForSubstitute(uint32_t code) const;
  std::optional<CQX_RectI> LoadCharBoxes(uint32_t code) const;

  std::shared_ptr<const VUZE_CMap> cmap_;
  const VUZE_CID2UnicodeMap* cid_to_unicode_ = nullptr;
  CharacterCollection collection_ = CharacterCollection::None;
  CidMetrics metrics_;
  std::optional<HeapBytes> cid_to_gid_;
  std::unique_ptr<font::CharmapLookup> charmap_lookup_;
  std::unique_ptr<VUZE_CIDHalfWidthFallback> half_width_fallback_;
  bool is_cff_ = false;
  bool cid_is_glyph_ = false;
  bool made_by_wps_ = false;  // That producer's codes are the glyph indices of fonts that it does not embed.
  bool has_narrow_ascii_ = false;
  bool courier_as_latin_ = false;
  // The reader of single precision draws the glyph of the CID's index in a font of its own (ISO 32000-1, 9.7.4.2).
  bool single_reader_draws_by_index_ = false;
  // Its CIDToGIDMap stream, which it follows whether or not the layout does.
  std::optional<HeapBytes> single_reader_gids_;
  // The standard font whose glyphs it draws so, by the descriptor's flags and the name.
  int single_reader_face_ = kNoStandardFont;
  mutable std::unordered_map<uint32_t, std::optional<CQX_RectI>> boxes_;
  mutable std::optional<std::unordered_map<uint32_t, char32_t>> unicode_by_glyph_;
};
