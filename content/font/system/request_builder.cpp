/*
 * Turns the name, flags and code page of a font request into a logical font to match against
 * others. BuildLogFont tidies the name, StyledName splits it into a family and style bits, and
 * NoteWantedStyle puts the wanted weight and slant into the record if there is one. The name has
 * to be parsed to its end before the rest is filled in, because a style text that does not read as
 * one makes StyledName give up the standard font it had found.
 */
#include "content/font/system/request_builder.h"

#include <algorithm>
#include <array>

#include "content/font/face/standard_fonts.h"
#include "content/font/face/style_words.h"

namespace font {
namespace {

bool QxIsStyleWord(CQX_ByteStringView text) {
  constexpr std::array<std::string_view, 8> kWords = {"Bold",       "BoldMT",       "Italic", "ItalicMT",
                                                      "BoldItalic", "BoldItalicMT", "Reg",    "Regular"};
  return std::ranges::find(kWords, text) != kWords.end();
}

class StyledName {
 public:
  explicit StyledName(const CQX_ByteString& name) : whole_(name) {
    const int comma = name.Find(',');
    family = comma >= 0 ? name.Left(comma) : name;
    CQX_ByteString style_text = comma >= 0 ? name.Mid(comma + 1) : CQX_ByteString();
    // A hyphen counts only where there is no comma: "Foo-BoldMT" splits into "Foo" and "BoldMT",
    // while "Foo-Light" stays whole because "Light" is not among the style words.
    const int hyphen = comma < 0 ? family.ReverseFind('-') : -1;
    if (const int index = StandardFontIndex(family); IsStandardTextFont(index)) {
      standard_index = index;
      style_bits = StyleBitsOfStandardFont(index);
      // Relies on the order of the standard fonts: fixed pitch below kHelveticaFont, serif from
      // kTimesFont on, neither in between.
      implied_flags = index >= kTimesFont ? font_flag::kSerif : index < kHelveticaFont ? font_flag::kFixedPitch : 0;
    } else if (hyphen < 0) {
      style_bits = StyleBitsOf(QxGetStyleType(family, NameEnd::End));
    } else if (QxIsStyleWord(family.Mid(hyphen + 1))) {
      style = style_text = family.Mid(hyphen + 1);
      family = family.Left(hyphen);
    }
    style_bits |= QxFamilyStyleBits(family);
    ReadStyleText(style_text);
  }

  CQX_ByteString family;
  CQX_ByteString style;
  int standard_index = kNoStandardFont;
  uint32_t style_bits = 0;
  uint32_t implied_flags = 0;
  bool slanted_bold = false;  // The name ends in ",Bold,Italic".

 private:
  void ReadStyleText(CQX_ByteStringView text) {
    std::optional<StyleWord> previous;
    for (bool first = true; !text.empty(); first = false) {
      const std::optional<StyleWord> word = QxGetStyleType(QxParseStyleToken(text), NameEnd::Start);
      // Returning here keeps the italic bit of this word out of style_bits, so BuildLogFont asks
      // for a slant without marking it explicit.
      slanted_bold = word == StyleWord::Italic && previous == StyleWord::Bold;
      if (slanted_bold)
        return;
      // What does not read as a style is part of the family's name.
      if (first ? !word : word == StyleWord::Italic) {
        // Only the family and the index are taken back; style bits gathered before this word stay.
        family = whole_;
        standard_index = kNoStandardFont;
        return;
      }
      if (word == StyleWord::BoldItalic && (style_bits & style_bit::kBold))
        style_bits |= style_bit::kExtraBold;
      style_bits |= StyleBitsOf(word);
      if (word == StyleWord::Italic)
        return;
      previous = word;
    }
  }

  const CQX_ByteString whole_;
};

void NoteWantedStyle(const SubstituteRequest& request, const StyledName& name, CQX_SubstituteFont& record) {
  if (name.standard_index != kNoStandardFont)
    record.flags |= substitute_flag::kStandard;
  if (request.flags & font_flag::kProportionalLatin)
    record.flags |= substitute_flag::kProportionalLatin;
  record.weight = request.DescriptorWeight();
  // An angle already in the record wins, then the descriptor's; the synthetic one is the last
  // resort.
  if (record.italic_angle == 0)
    record.italic_angle = request.DescriptorItalicAngle();
  if (record.italic_angle == 0 && name.slanted_bold)
    record.italic_angle = kSyntheticItalicAngle;
  if (IsCjkCodePage(request.code_page)) {
    record.cjk_synthesis = true;
    record.cjk_weight = WeightOfStyle(name.style_bits);
    record.cjk_italic = name.style_bits & style_bit::kItalic;
  }
}

}  // namespace

CQXFM_LogFont BuildLogFont(const SubstituteRequest& request, CQX_SubstituteFont* record) {
  CQX_ByteString given = Without(request.name, " ");
  if (request.is_truetype && given.StartsWith("@"))
    given = given.Mid(1);
  CQX_ByteString working_name = given;
  // The match may rewrite working_name, so a difference from the given name tells an alias from a
  // name that was standard already.
  if (QxMatchStandardFont(working_name) != kNoStandardFont && working_name != given && record)
    record->flags |= substitute_flag::kStandardAlias;

  const StyledName name(working_name);
  if (record)
    NoteWantedStyle(request, name, *record);
  const bool is_standard = name.standard_index != kNoStandardFont;
  const bool italic = name.style_bits & style_bit::kItalic;
  const bool bold = name.style_bits & style_bit::kBold;
  // Where slanted_bold alone asks for the slant, italic is true but a standard font still gets the
  // name of its upright variant.
  return {
      .charset = request.WantedCharset(is_standard),
      .italic = italic || name.slanted_bold,
      .weight = WeightOfStyle(name.style_bits),
      .flags = request.flags | name.implied_flags | (italic ? font_flag::kExplicitItalic : 0) |
               (name.style_bits & ~style_bit::kItalic ? font_flag::kExplicitWeight : 0),
      .family = is_standard ? QxGetStandardFontName(StandardVariant(name.standard_index, bold, italic)) : name.family,
      .style = name.style,
      .request_name = request.name,
  };
}

}  // namespace font
