/*
 * Builds PDF font dictionaries in a test document, from a standard font name and from Windows font
 * descriptions, and reads the entries back. The second test asks for one family under three
 * charsets, because the charset decides the shape of the result: a simple font, one with its own
 * list of glyph names, or a composite font with a descendant. Both tests get their document from
 * the fixture's Open, which owns it.
 */
#include "content/resources/font_dictionaries.h"

#include "content/font/encoding/encoding_table.h"
#include "tests/content/font/font_fixture.h"

namespace {

using FontDictionariesTest = FontTest;

TEST_F(FontDictionariesTest, StandardFontsAreReusedWhenTheyAreTheSame) {
  VUZE_Document& document = Open().Document();
  const VUZE_EncodingTable windows(BaseEncoding::WinAnsi), mac(BaseEncoding::MacRoman);
  const auto font = AddStandardFont(document, "Arial", &windows);
  EXPECT_TRUE(font->GetFontDict()->IsIndirect());
  EXPECT_EQ(font->GetFontDict()->GetString("BaseFont"), "Helvetica");
  EXPECT_EQ(font->EncodeText(Wide("é€")), "\xE9\x80");
  // Arial was already added as Helvetica with the Windows encoding, so this request and the next,
  // which names no encoding, find that font. The Mac encoding needs another one.
  EXPECT_EQ(AddStandardFont(document, "Helvetica", &windows), font);
  EXPECT_EQ(AddStandardFont(document, "Helvetica"), font);
  EXPECT_NE(AddStandardFont(document, "Helvetica", &mac), font);
  EXPECT_EQ(AddStandardFont(document, "Quill"), nullptr);
}

TEST_F(FontDictionariesTest, InstalledFontsGetEncodingsAndWidthsByCharset) {
  VUZE_Document& document = Open().Document();
  const auto western =
      AddWindowsFont(document, {"DejaVu Sans", 700, true, Charset::Ansi, pitch_family::kRoman}, false, false);
  const VUZE_Dictionary& dict = *western->GetFontDict();
  EXPECT_EQ(dict.GetString("BaseFont"), "DejaVuSans,BoldItalic");
  // One width for each code from 32 to 255: 256 - 32 = 224.
  EXPECT_EQ(dict.GetArray("Widths")->size(), 224u);
  // Italic is 64, serif 2 and nonsymbolic 32.
  EXPECT_EQ(dict.GetDict("FontDescriptor")->GetInteger("Flags"), 64 + 2 + 32);
  EXPECT_EQ(western->GetStemV(), 140);
  EXPECT_GT(western->CharWidth('W'), 2 * western->CharWidth('i'));

  const auto greek = AddWindowsFont(document, {"DejaVu Sans", 400, false, Charset{161}}, false, false);
  const VUZE_Array& names = *greek->GetFontDict()->GetDict("Encoding")->GetArray("Differences");
  // Element 0 is the first code, 128, and names follow it. Element 128 therefore belongs to code
  // 128 + 127 = 255, which the Greek code page leaves undefined.
  EXPECT_EQ(names.size(), 129u);
  EXPECT_EQ(names.GetStringAt(128), ".notdef");
  EXPECT_EQ(greek->EncodeText(Wide("Aβ")), "A\xE2");

  const auto japanese = AddWindowsFont(document, {"DejaVu Sans", 700, false, Charset::ShiftJis}, true, false);
  const VUZE_Dictionary& descendant = *japanese->GetFontDict()->GetArray("DescendantFonts")->GetDictAt(0);
  EXPECT_EQ(japanese->GetFontDict()->GetString("Encoding"), "90ms-RKSJ-V");
  EXPECT_EQ(japanese->GetBaseFontName(), "DejaVuSans");
  EXPECT_EQ(descendant.GetDict("CIDSystemInfo")->GetInteger("Supplement"), 5);
  const VUZE_Array& runs = *descendant.GetArray("W");
  // W mixes two forms: a first CID with an array, here 94 widths for CIDs 231 to 324, and a first
  // and last CID that share one width, here 326 to 326.
  EXPECT_EQ(runs.GetIntegerAt(0), 231);
  EXPECT_EQ(runs.GetArrayAt(1)->size(), 94u);
  EXPECT_EQ(std::pair(runs.GetIntegerAt(2), runs.GetIntegerAt(3)), std::pair(326, 326));
}

}  // namespace
