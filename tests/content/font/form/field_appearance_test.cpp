/*
 * Generates the appearances of form fields and checks them from two sides: as pages that pdftotext
 * and qpdf read, and as the exact operators in the streams. Form does the work in its constructor:
 * it builds a one-page PDF from the widgets' entries, runs the generator over the page and saves
 * the result for the tools. The tests then address a widget by its position in the list they
 * passed. Reading text back through an outside tool shows that fonts and encodings in the file
 * agree, which a look at the stream alone could not.
 */
#include <gmock/gmock.h>

#include <regex>

#include "content/font/form/form_ap_generator.h"
#include "content/page/page.h"
#include "content/startup/pdf_library.h"
#include "tests/support/files.h"
#include "tests/support/picture.h"
#include "tests/support/test_pdf.h"
#include "tests/support/tool.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// PDF measures y from the bottom of the page and pdftotext from the top, so TextIn subtracts from
// this height. It has to equal the height of the page that OnePageObjects describes.
constexpr int kPageHeight = 792;
const std::string kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// A page whose widgets, given by their own entries, have had their appearances generated.
class Form {
 public:
  // The comma operator starts the library before Build's result becomes a document. This must
  // happen in the initializer, since pdf_ is constructed before the body runs.
  explicit Form(const std::vector<std::string>& widgets, const std::string& fonts = "/Helv " + kHelvetica)
      : pdf_((InitPdfLibrary(), Build(widgets, fonts))) {
    VUZE_Page page;
    page.BindPageDict(pdf_.Document(), pdf_.Document().GetPage(0));
    const VUZE_FormAPGenerator generator(page, true);
    // The generator and the page end with this constructor, but the dictionaries belong to the
    // document in pdf_, so pointers to them can be kept.
    for (const VUZE_AnnotEntry& entry : generator.entries())
      widgets_.push_back(&entry.dict());
    // Else the checkers would draw appearances of their own.
    pdf_.Document().GetRoot()->GetDict("AcroForm")->RemoveAt("NeedAppearances");
    // Saving comes last, so that the tools read the generated appearances.
    path_ = folder_.Write("form.pdf", pdf_.Save());
  }

  const std::string& Path() const { return path_; }
  VUZE_Dictionary& Widget(size_t index) const { return *widgets_.at(index); }
  const VUZE_Stream* Appearance(size_t index) const {
    return Widget(index).GetDict("AP") ? Widget(index).GetDict("AP")->GetStream("N") : nullptr;
  }

  // The words that pdftotext finds wholly inside a widget, without what lies between them.
  std::string TextIn(size_t index) const {
    // The tests give some Rects with left and right exchanged, so the corners are put in order
    // first. One extra point on each side allows for glyph boxes that slightly overlap the edge.
    CQX_RectF rect = VUZE_AnnotEntry(Widget(index)).NormalRect();
    rect.Inflate(1, 1);
    const std::string page = test::ToolOutput({"pdftotext", "-raw", "-bbox", path_, "-"});
    // In this regex syntax a dot doesn't match a line break, so the greedy groups stay within the
    // one line on which pdftotext writes a word.
    const std::regex word(R"re(<word xMin="(.*)" yMin="(.*)" xMax="(.*)" yMax="(.*)">(.*)</word>)re");
    std::string text;
    for (std::sregex_iterator it(page.begin(), page.end(), word), end; it != end; ++it) {
      const auto number = [&](int group) { return std::stof(it->str(group)); };
      // Both corners must lie inside. A yMin of 142 is 792 - 142 = 650 in page coordinates.
      if (rect.Contains(number(1), kPageHeight - number(2)) && rect.Contains(number(3), kPageHeight - number(4)))
        text += it->str(5);
    }
    return text;
  }

 private:
  static std::string Build(const std::vector<std::string>& widgets, const std::string& fonts) {
    std::string annotations;
    for (const std::string& entries : widgets)
      annotations += "<< /Type /Annot /Subtype /Widget /F 4 " + entries + " >>";
    std::vector<std::string> objects = OnePageObjects("", "/Resources << >> /Annots [" + annotations + "]");
    // Object 1 is the catalog. It is replaced by one with a form, whose default appearance serves
    // widgets without a DA: the font Helv at size 10.
    objects[0] =
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /NeedAppearances true /Fields [] /DA (/Helv 10 Tf 0 g)"
        " /DR << /Font << " +
        fonts + " >> >> >> >>";
    return BuildPdf(objects);
  }

  TestPdf pdf_;
  test::ScratchFolder folder_;
  std::string path_;
  std::vector<VUZE_Dictionary*> widgets_;
};

TEST(FieldAppearance, EachKindOfFieldShowsItsValueInsideItsWidget) {
  const std::string options = "/Opt [(zero) [(1) (one)] (two) (three) (four) (five) (six) (seven)] ";
  const std::pair<std::string, const char*> kFields[] = {
      {"/FT /Tx /V (plain) /Q 2", "plain"},
      {"/FT /Tx /V (automatic) /DA (/Helv 0 Tf 1 0 0 rg) /Q 1", "automatic"},
      {"/FT /Tx /Ff 4096 /V (a text of some length that wraps\\rtwice)", "atextofsomelengththatwrapstwice"},
      {"/FT /Tx /Ff 16777216 /MaxLen 5 /V (1234567)", "12345"},
      {"/FT /Tx /Ff 8192 /V (secret)", "******"},
      {"/FT /Tx /MaxLen 3 /V (abcdef)", "abc"},
      {"/Parent << /Parent << /FT /Tx /V (inherited) >> >>", "inherited"},
      {"/FT /Tx /V (stale) /Parent << /V (parent) >>", "parent"},
      {"/FT /Tx /V <FEFF006C0061007300740001>", "last"},
      {"/FT /Tx /V (own) /DA (/O#20#29 9 Tf) /DR << /Font << /O#20#29 " + kHelvetica + " >> >>", "own"},
      {"/FT /Tx /V (new) /DA (/Absent 9 Tf)", "new"},
      {"/FT /Ch /Ff 131072 /V (1) " + options, "one"},
      {"/FT /Ch /Ff 131072 /I [2] " + options, "two"},
      {"/FT /Ch /I [5] " + options, "fivesixseven"},
  };
  const char* const kStyles[] = {"S", "D /D [3 2]", "B", "I", "U"};
  for (const int rotation : {0, 90, 180, -90}) {
    std::vector<std::string> widgets;
    for (const auto& [entries, shown] : kFields) {
      // Four widgets to a row. The last field, i = 13, lands at x = 20 + 1 * 140 = 160 and y = 600
      // - 3 * 150 = 150. These are unsigned, so i must stay below 20 or y would wrap around.
      const size_t i = widgets.size(), x = 20 + i % 4 * 140, y = 600 - i / 4 * 150;
      const bool is_upright = rotation % 180 == 0;
      // The right edge comes first on purpose, to give a Rect that needs normalizing: [280 150 160
      // 195] for i = 13 when upright. A quarter turn swaps the sides to 45 by 120, so the text
      // still runs along the longer one.
      widgets.push_back(entries + " /Rect [" + std::to_string(x + (is_upright ? 120 : 45)) + " " + std::to_string(y) +
                        " " + std::to_string(x) + " " + std::to_string(y + (is_upright ? 45 : 120)) + "] /MK << /R " +
                        std::to_string(rotation) + " /BC [0 0 .5] /BG [.9] >> /BS << /W 2 /S /" + kStyles[i % 5] +
                        " >>");
    }
    const Form form(widgets);
    EXPECT_EQ(test::RunTool({"qpdf", "--check", form.Path()}).exit_code, 0);
    EXPECT_EQ(test::RunTool({"pdftotext", form.Path(), "-"}).err, "");
    for (size_t i = 0; i < widgets.size(); ++i)
      EXPECT_EQ(form.TextIn(i), kFields[i].second) << widgets[i];
    // The list box is the last field; the generator records the option at its top, the same 5 that
    // its text starts with.
    EXPECT_EQ(form.Widget(widgets.size() - 1).GetInteger("TI"), 5);
  }
}

TEST(FieldAppearance, WritesTheOperatorsOfEachBorder) {
  // The widget is 40 by 20 with a border 2 wide. The solid border fills the area between two
  // rectangles by the even-odd rule. Dashed and underline borders are stroked instead, so their
  // paths run half the width, 1, inside the edge. Inset adds two grey bevels between 2 and 4 from
  // the edge.
  const std::pair<const char*, const char*> kCases[] = {
      {"/S /S", "q\n1 g\n0 0 40 20 re\n2 2 36 16 re\nf*\nQ\n"},
      {"/S /D /D [3 2]", "q\n1 G\n2 w [3 2] 0 d\n1 1 m\n1 19 l\n39 19 l\n39 1 l\n1 1 l S\nQ\n"},
      {"/S /U", "q\n1 G\n2 w\n0 1 m\n40 1 l S\nQ\n"},
      {"/S /I",
       "q\n0.5 g\n2 2 m\n2 18 l\n38 18 l\n36 16 l\n4 16 l\n4 4 l f\n0.75 g\n38 18 m\n38 2 l\n2 2 l\n4 4 l\n36 4 l\n"
       "36 16 l f\n1 g\n0 0 40 20 re\n2 2 36 16 re f*\nQ\n"},
  };
  for (const auto& [style, content] : kCases) {
    // Without a V there is no text, so the stream holds the border alone and can be compared
    // whole.
    const Form form({std::string("/FT /Tx /Rect [10 10 50 30] /MK << /BC [1] >> /BS << /W 2 ") + style + " >>"});
    EXPECT_EQ(StreamText(form.Appearance(0)), content);
  }
}

TEST(FieldAppearance, CharactersOutsideTheDefaultFontGetAFallback) {
  // The form's font has capitals only, under the name that the fallback would like.
  const std::string capitals =
      "/Helv << /Subtype /Type1 /BaseFont /Times-Roman /Encoding << /Differences [97 /A /B] >> >>";
  const Form form({"/FT /Tx /Rect [10 10 200 30] /V (AabB)"}, capitals);
  EXPECT_EQ(form.TextIn(0), "AabB");
  // The value is drawn in three runs: A in the form's font, "ab" in the fallback, then back for B.
  // As Helv is taken, the fallback is called Helv1.
  EXPECT_THAT(StreamText(form.Appearance(0)), HasSubstr("/Helv1 10 Tf\n(ab) Tj\n/Helv 10 Tf"));
  const VUZE_Dictionary& fonts = *form.Appearance(0)->GetDict()->GetDict("Resources")->GetDict("Font");
  // Adding the fallback must not replace the font that the form already has under this name.
  EXPECT_EQ(fonts.GetDict("Helv")->GetString("BaseFont"), "Times-Roman");

  // Latin, Cyrillic and Greek in one value, so no single 8-bit code page could hold it.
  const Form cyrillic({"/FT /Tx /Rect [10 10 200 30] /V <FEFF0061041403B1>"});
  EXPECT_EQ(cyrillic.TextIn(0), "aДα");
}

TEST(FieldAppearance, LeavesOrDropsWhatItCannotDraw) {
  const std::string old = " /Rect [0 0 50 20] /AP << /N 4 0 R >>";
  // In order: an empty value, a DA that names no font, a check box and a push button (flag 65536).
  // The two buttons have AS only on their parent.
  const Form form({"/FT /Tx /V ()" + old, "/FT /Tx /V (a) /DA (0 g)" + old, "/FT /Btn /Parent << /AS /Off >>",
                   "/FT /Btn /Ff 65536 /Parent << /AS /Off >>"});
  // An empty value removes the old appearance, whereas the DA without a font leaves a stream that
  // shows no text.
  EXPECT_FALSE(form.Widget(0).KeyExist("AP"));
  EXPECT_THAT(StreamText(form.Appearance(1)), Not(HasSubstr("Tj")));
  // The check box gets its parent's state as an entry of its own; the push button gets none.
  EXPECT_EQ(form.Widget(2).GetString("AS"), "Off");
  EXPECT_FALSE(form.Widget(3).KeyExist("AS"));
}

}  // namespace
