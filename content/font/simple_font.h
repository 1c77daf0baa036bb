#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "content/font/encoding/encoding_table.h"
#include "content/font/encoding/predefined_encodings.h"
#include "content/font/font.h"
#include "document/objects/primitives.h"

class VUZE_Array;

// The glyphs whose widths viewers know for a standard font that is not embedded: those of its encodings, and for the
// text fonts the Central European letters and signs of their metrics.
bool IsMeasuredGlyph(int standard_font, CQX_ByteStringView name);

// The base of the fonts with one-byte codes (ISO 32000-1, 9.6). Loading gives every code its glyph and its Unicode
// value; what needs the glyph's outline is worked out on first use.
class VUZE_SimpleFont : public VUZE_Font {
 public:
  const VUZE_EncodingTable& GetEncoding() const { return encoding_; }

  bool IsUnicodeCompatible() const override;
  uint32_t GlyphFromCode(uint32_t code, bool* is_vertical_form = nullptr) const override;
  float ExactCharWidth(uint32_t code) const override;
  CQX_RectI CharBBox(uint32_t code) const override { return GetMetrics(code).box; }
  std::optional<CQX_RectI> UnstretchedCharBBox(uint32_t code) const override { return GetMetrics(code).unstretched; }
  CQX_RectI CharCellBox(uint32_t code) const override { return GetMetrics(code).cell; }
  bool HasUncertainWidths() const override { return width_sources_.size() > 1 || has_disputed_widths_; }
  bool MayDisputeWidth(uint32_t code) const override {
    return width_sources_.size() > 1 || other_widths_[code < kSimpleCodeCount ? code : 0].has_value();
  }
  WidthRange PlausibleWidths(uint32_t code) const override;
  std::optional<ReaderWidths> WidthsByReader(uint32_t code) const override;
  std::optional<float> NarrowWidth(uint32_t code) const override;
  // The width of a code that every reader advances by as the layout does: ExactCharWidth, a whole number of
  // thousandths that NarrowWidth gives too and that no viewer disputes (MayDisputeWidth is false and PlausibleWidths
  // holds it alone). None where that is not so, and in Type 3; summing advances asks it of every glyph first.
  std::optional<float> AgreedWidth(uint32_t code) const {
    if (code >= kSimpleCodeCount || GetKind() == FontKind::Type3)
      return std::nullopt;
    uint32_t bits = agreed_widths_[code].load(std::memory_order_relaxed);
    if (bits == kWidthNotWorkedOut)
      bits = WorkOutAgreedWidth(code);
    return bits == kWidthDisputed ? std::nullopt : std::optional(std::bit_cast<float>(bits));
  }
  std::optional<CQX_RectF> SingleReaderGlyphBox(uint32_t code) const override;
  std::optional<CQX_RectF> DoubleReaderGlyphBox(uint32_t code) const override;
  char32_t UnicodeFromCode(uint32_t code, bool strict) const override;
  uint32_t CodeFromUnicode(char32_t unicode) const override;

 protected:
  static constexpr uint16_t kUnmapped = 0xFFFF;

  VUZE_SimpleFont(FontKind kind, VUZE_Document* document, VUZE_Dictionary& dict);

  void LoadCommon();
  // Updates the base encoding; answers the Differences, of which there may be none.
  GlyphDifferences LoadEncoding(bool has_sfnt_face);
  // Fills the glyphs and the Unicode values. Runs under both locks, and only when there is a face.
  virtual void LoadGlyphMap(const GlyphDifferences& differences) = 0;
  // The program's glyph that the viewer which measures an embedded font without widths by its program draws at a code
  // that the Differences call .notdef, 0 for none; nothing where that is not known. Runs under both locks.
  virtual std::optional<uint32_t> GlyphAtUndefinedCode(uint32_t code) const;
  // The glyph that the viewer which measures it by a standard font draws there; nothing where it draws none.
  virtual std::optional<uint32_t> OtherGlyphAtUndefinedCode(uint32_t /*code*/) const { return std::nullopt; }

  void SetUnicode(uint32_t code, char32_t unicode, bool reliable);
  void SetUnicodeFromName(uint32_t code, CQX_ByteStringView name);
  // Maps every code through the Microsoft Symbol charmap; false when the face has none or it has none of the codes.
  bool MapCodesBySymbolCharmap();
  bool HasAnyGlyph() const;
  // Fills `widths_` from a Widths array, each element times `scale`, as viewers read it with FirstChar and LastChar.
  void ReadWidths(const VUZE_Array& widths, float missing, float scale);
  // Lets a viewer measure the font by a standard one too.
  void AddWidthSource(int standard_font);

  VUZE_EncodingTable encoding_;
  std::bitset<kSimpleCodeCount> reliable_;
  std::array<uint16_t, kSimpleCodeCount> glyphs_;
  std::array<std::optional<float>, kSimpleCodeCount> widths_;  // Those that are known without the font program.
  // Where viewers do not agree on a code's width: the one that `widths_` does not give.
  std::array<std::optional<float>, kSimpleCodeCount> other_widths_;
  // Of those codes, the ones whose `widths_` is the width that the reader of single precision gives, and the other the
  // one of double precision; elsewhere it is the other way round.
  std::bitset<kSimpleCodeCount> single_reads_layout_;
  // Of those codes, the ones that the viewer whose width the layout lacks reads by another encoding, and draws by
  // another glyph; and those for which the reader of double precision draws nothing, as it advances by nothing.
  std::bitset<kSimpleCodeCount> other_glyph_;
  std::bitset<kSimpleCodeCount> double_shows_nothing_;
  bool has_disputed_widths_ = false;
  // Of a Widths array read at its own scale: each width as `widths_` has it, and as a reader of single precision
  // advances by it, which rounds a number of the array to a whole one and cuts MissingWidth down to one.
  struct ReadWidth {
    float given = 0, narrow = 0;
  };
  std::array<std::optional<ReadWidth>, kSimpleCodeCount> narrow_widths_;
  // The number of the Widths array that gives each code its width, where one does.
  std::array<const VUZE_Object*, kSimpleCodeCount> width_elements_{};
  // The numbers that words of the Widths array begin with, where one viewer reads them apart.
  std::vector<std::unique_ptr<VUZE_Number>> split_numbers_;
  BaseEncoding base_encoding_ = BaseEncoding::None;

 private:
  struct CharMetrics {
    CQX_RectI box;
    CQX_RectI cell;
    int width = 0;  // Of a code that `widths_` lacks.
    std::optional<CQX_RectI> unstretched;
  };

  void LoadWidths(const VUZE_Dictionary* descriptor);
  void LoadSubstitute();
  bool TakesSymbolWidthsByCode() const;
  void MeasureUndefinedCodes(const GlyphDifferences& differences);
  void MeasureUndefinedCodesOfProgram(const GlyphDifferences& differences);
  // The widths that viewers give a code of `undefined_in_program_`, where they are known.
  std::optional<ReaderWidths> UndefinedCodeWidths(uint32_t code) const;
  void MeasureSymbolCodes(const GlyphDifferences& differences);
  void ApplyEncodingName(CQX_ByteStringView name, bool has_sfnt_face);
  void ShowLowerCaseAsCapitals();
  void CorrectAscentDescent();
  const CharMetrics& GetMetrics(uint32_t code) const;
  CharMetrics LoadCharMetrics(uint32_t code) const;

  bool has_widths_ = false;
  // Of an embedded font without widths, a code that the Differences call .notdef: the advance and box of the program's
  // glyph that one viewer takes there (none where it is not known, and then any up to `most`), and what the other
  // draws.
  struct UndefinedCode {
    uint32_t code = 0;
    std::optional<float> single;
    float most = 0;
    std::optional<CQX_RectF> single_box;
    ReaderGlyph double_glyph = ReaderGlyph::None;
    std::optional<CQX_RectF> double_box;
  };
  std::vector<UndefinedCode> undefined_in_program_;
  // For a font that is neither embedded nor states widths: the standard fonts that viewers may measure it by, the one
  // that it is measured by first.
  std::vector<int> width_sources_;
  mutable std::array<std::optional<CharMetrics>, kSimpleCodeCount> metrics_;
  // Which of `metrics_` are loaded: once set, a code's metrics stay as they are, and are read without the lock.
  mutable std::array<std::atomic<bool>, kSimpleCodeCount> metrics_loaded_{};
  // AgreedWidth of each code as the bits of its float, once worked out; threads that work one out together find the
  // same.
  static constexpr uint32_t kWidthNotWorkedOut = 0xFFFFFFFF, kWidthDisputed = 0xFFFFFFFE;  // Both are NaNs.
  mutable std::array<std::atomic<uint32_t>, kSimpleCodeCount> agreed_widths_;
  uint32_t WorkOutAgreedWidth(uint32_t code) const;
};
