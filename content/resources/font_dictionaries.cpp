/*
 * Writes the dictionaries of fonts for new text and loads them through the document's resource
 * cache. AddStandardFont looks through the loaded fonts first and writes a Type1 dictionary only
 * when none fits. AddWindowsFont measures the installed font, then writes either one TrueType
 * dictionary or, for a CJK charset, a Type0 dictionary over a CIDFontType2 descendant. In both,
 * loading comes last, because it needs the finished dictionary.
 */
#include "content/resources/font_dictionaries.h"

#include <algorithm>
#include <span>

#include "content/font/cmap/code_page_codes.h"
#include "content/font/encoding/glyph_list.h"
#include "content/font/face/style_words.h"
#include "content/font/type1_font.h"
#include "content/resources/doc_resource_cache.h"
#include "content/resources/installed_font_metrics.h"
#include "document/document.h"

namespace {

// The codes from first to last have the CIDs from `cid` upwards.
struct WidthRun {
  // Both ends belong to the run, so a code has the CID cid + (code - first). With {814, 0x21,
  // 0x7E}, code 0x41 gets 814 + 32 = 846.
  int cid;
  uint32_t first;
  uint32_t last;
};

struct CjkEncoding {
  const char* cmap;  // Without "H" or "V".
  // Ordering and supplement name the character collection whose CIDs the CMap yields. They must
  // fit the CMap and the runs, or widths would land on other characters.
  const char* ordering;
  int supplement;
  std::span<const WidthRun> runs;  // The characters that are not always an em wide.
};

constexpr WidthRun kAsciiRuns[] = {{1, 0x20, 0x7E}};
constexpr WidthRun kGbkRuns[] = {{7716, 0x20, 0x20}, {814, 0x21, 0x7E}, {738, 0xA9A4, 0xA9EF}};
// A run ends wherever codes and CIDs stop rising together. 0x7E is apart because its CID is 631,
// not 325. The katakana split at 0x837F, which is no valid code: 0x837E has CID 987 and 0x8380 has
// 988.
constexpr WidthRun kShiftJisRuns[] = {{231, 0x20, 0x7D},    {326, 0xA0, 0xA0},     {327, 0xA1, 0xDF},
                                      {631, 0x7E, 0x7E},    {842, 0x829F, 0x82F1}, {925, 0x8340, 0x837E},
                                      {988, 0x8380, 0x8396}};

std::optional<CjkEncoding> CjkEncodingOf(Charset charset) {
  switch (charset) {
    case Charset::ShiftJis:
      return CjkEncoding{"90ms-RKSJ-", "Japan1", 5, kShiftJisRuns};
    case Charset::Hangul:
    case Charset::Johab:
      return CjkEncoding{"KSCms-UHC-", "Korea1", 2, kAsciiRuns};
    case Charset::Gb2312:
      return CjkEncoding{"GBK-EUC-", "GB1", 2, kGbkRuns};
    case Charset::Big5:
      return CjkEncoding{"ETenms-B5-", "CNS1", 4, kAsciiRuns};
    default:
      // No value sends AddWindowsFont down the path for simple fonts.
      return std::nullopt;
  }
}

VUZE_Dictionary& AddFontDict(VUZE_Document& document, const char* subtype, const CQX_ByteString& name) {
  // The document's store owns the dictionary, so the reference stays good after the return and
  // callers can add the remaining entries.
  VUZE_Dictionary& dict = *document.GetStore().Adopt(PDF_NewDictionary());
  dict.SetAtName("Type", "Font");
  dict.SetAtName("Subtype", subtype);
  dict.SetAtName("BaseFont", name);
  return dict;
}

uint32_t DescriptorFlags(const SystemFontQuery& font) {
  // One byte packs pitch and family, so each is masked out before it is compared. Serif and script
  // exclude each other, and exactly one of symbolic and nonsymbolic is set.
  const uint8_t family = font.pitch_family & pitch_family::kFamilyMask;
  return (font.italic ? font_flag::kItalic : 0) |
         ((font.pitch_family & pitch_family::kPitchMask) == pitch_family::kFixed ? font_flag::kFixedPitch : 0) |
         (family == pitch_family::kRoman ? font_flag::kSerif : 0) |
         (family == pitch_family::kScript ? font_flag::kScript : 0) |
         (font.charset == Charset::Symbol ? font_flag::kSymbolic : font_flag::kNonsymbolic);
}

void AddDescriptor(VUZE_Document& document, VUZE_Dictionary& font_dict, const SystemFontQuery& font,
                   const InstalledFontMetrics& metrics) {
  // An estimate of the stem width from the weight: 400 gives a StemV of 80, 700 gives 140.
  constexpr int kWeightPerStemUnit = 5;
  const CQX_RectI& box = metrics.box;
  VUZE_Dictionary& descriptor = *document.GetStore().Adopt(PDF_NewDictionary());
  descriptor.SetAtName("Type", "FontDescriptor");
  // Copied from the font dictionary so that the two names agree, style suffix included. BaseFont
  // must therefore be set before this call.
  descriptor.SetAtName("FontName", font_dict.GetString("BaseFont"));
  descriptor.SetAtInteger("Flags", static_cast<int32_t>(DescriptorFlags(font)));
  // A PDF rectangle names the lower left corner first, so bottom goes before top.
  descriptor.SetAt("FontBBox", PDF_NewIntegerArray({box.left, box.bottom, box.right, box.top}));
  descriptor.SetAtInteger("ItalicAngle", metrics.italic_angle);
  descriptor.SetAtInteger("Ascent", box.top);
  descriptor.SetAtInteger("Descent", box.bottom);
  descriptor.SetAtInteger("CapHeight", metrics.cap_height);
  descriptor.SetAtInteger("StemV", font.weight / kWeightPerStemUnit);
  font_dict.SetAt("FontDescriptor", descriptor, document.GetStore());
}

// The lower halves of the single-byte Windows code pages are all the same.
std::unique_ptr<VUZE_Dictionary> CodePageEncoding(int code_page) {
  constexpr uint32_t kFirstUpperCode = 0x80;
  auto encoding = PDF_NewDictionary();
  encoding->SetAtName("BaseEncoding", "WinAnsiEncoding");
  // The leading 128 is the code of the first name; the names after it count up from there.
  VUZE_Array* differences = encoding->SetAt("Differences", PDF_NewIntegerArray({kFirstUpperCode}));
  for (uint32_t code = kFirstUpperCode; code < kSimpleCodeCount; ++code) {
    const CQX_ByteString name = PDF_GlyphNameForUnicode(font::UnicodeFromCodePage(code_page, code));
    // A code without a glyph name still needs an entry. Leaving it out would shift every later
    // name down by one code.
    differences->AddName(name.empty() ? ".notdef" : name);
  }
  return encoding;
}

VUZE_Dictionary& AddSimpleFont(VUZE_Document& document, const SystemFontQuery& font,
                               const InstalledFontMetrics& metrics) {
  constexpr int kFirstChar = ' ', kLastChar = 255;
  constexpr int kThaiCodePage = 874, kFirstEuropeanCodePage = 1250, kLastEuropeanCodePage = 1258;
  // Spaces are removed before the style is added: "Some Face" at weight 700 becomes
  // "SomeFace,Bold".
  VUZE_Dictionary& dict = AddFontDict(document, "TrueType", StyledFontName(font::Without(font.face_name, " "), font));
  const int code_page = QxCodePageFromCharset(font.charset);
  // Charsets up to Symbol use the predefined encoding. Thai and the code pages 1250 to 1258 get
  // one with differences, and any other charset leaves the entry out.
  if (font.charset <= Charset::Symbol)
    dict.SetAtName("Encoding", "WinAnsiEncoding");
  else if (code_page == kThaiCodePage || (code_page >= kFirstEuropeanCodePage && code_page <= kLastEuropeanCodePage))
    dict.SetAt("Encoding", *document.GetStore().Adopt(CodePageEncoding(code_page)), document.GetStore());
  dict.SetAtInteger("FirstChar", kFirstChar);
  dict.SetAtInteger("LastChar", kLastChar);
  // Widths must match FirstChar and LastChar with one entry per code, here 255 - 32 + 1 = 224.
  dict.SetAt("Widths", PDF_NewIntegerArray(metrics.char_widths(kFirstChar, kLastChar)));
  AddDescriptor(document, dict, font, metrics);
  return dict;
}

// Writes one of the two forms of a W array. If the 95 codes of kAsciiRuns are all 500 wide, it
// adds 1 95 500; otherwise it adds 1 and an array of 95 widths. The run must yield at least one
// width, as the first is read unchecked.
void PDF_AddWidthRange(const InstalledFontMetrics& metrics, const WidthRun& run, VUZE_Array& runs) {
  const std::vector<int> widths = metrics.char_widths(run.first, run.last);
  runs.AddInteger(run.cid);
  if (std::ranges::count(widths, widths.front()) == std::ssize(widths)) {
    runs.AddInteger(run.cid + static_cast<int>(run.last - run.first));
    runs.AddInteger(widths.front());
  } else {
    runs.Add(PDF_NewIntegerArray(widths));
  }
}

VUZE_Dictionary& AddDescendantFont(VUZE_Document& document, const CQX_ByteString& name, const CjkEncoding& encoding,
                                   const InstalledFontMetrics& metrics) {
  VUZE_Dictionary& dict = AddFontDict(document, "CIDFontType2", name);
  VUZE_Dictionary* collection = dict.SetAt("CIDSystemInfo", PDF_NewDictionary());
  collection->SetAtString("Registry", "Adobe");
  collection->SetAtString("Ordering", encoding.ordering);
  collection->SetAtInteger("Supplement", encoding.supplement);
  // No DW entry is written, so CIDs outside the runs take the default width of 1000, a full em.
  VUZE_Array* runs = dict.SetAt("W", PDF_NewArray());
  for (const WidthRun& run : encoding.runs)
    PDF_AddWidthRange(metrics, run, *runs);
  return dict;
}

// An embedded program may lack glyphs, and a Widths entry may change the spacing, so a font with
// either cannot stand in for the standard one.
bool IsPlainStandardFont(const VUZE_Font& font, const CQX_ByteString& name, const VUZE_EncodingTable* encoding) {
  const VUZE_Type1Font* type1 = font.AsType1();
  return type1 && !font.IsEmbedded() && font.GetBaseFontName() == name && !font.GetFontDict()->KeyExist("Widths") &&
         (!encoding || encoding->SameAs(type1->GetEncoding()));
}

}  // namespace

std::shared_ptr<VUZE_Font> AddStandardFont(VUZE_Document& document, CQX_ByteStringView name,
                                           const VUZE_EncodingTable* encoding) {
  CQX_ByteString standard_name = name;
  VUZE_DocResourceCache* cache = document.GetDocResourceCache();
  // Both checks come before anything is written, so a refused name leaves the document as it was.
  if (!cache || QxMatchStandardFont(standard_name) == kNoStandardFont)
    return nullptr;
  // The list holds a use of each font, which keeps them loaded during the search. Reuse spares the
  // document a second equal dictionary.
  for (const ResourceRef<VUZE_Font>& font : cache->GetLoadedFonts()) {
    if (IsPlainStandardFont(*font, standard_name, encoding))
      return font;
  }
  VUZE_Dictionary& dict = AddFontDict(document, "Type1", standard_name);
  if (encoding)
    dict.SetAt("Encoding", encoding->ToPdfObject());
  // Now loaded, the font can be found by the search above on the next call.
  return cache->GetFont(&dict);
}

std::shared_ptr<VUZE_Font> AddWindowsFont(VUZE_Document& document, const SystemFontQuery& font, bool vertical,
                                          bool use_postscript_name) {
  const std::optional<InstalledFontMetrics> metrics = InstalledFontMetrics::Measure(font);
  if (!metrics)
    return nullptr;
  const std::optional<CjkEncoding> encoding = CjkEncodingOf(font.charset);
  if (!encoding)
    return document.LoadFont(&AddSimpleFont(document, font, *metrics));

  // The PostScript name serves only if asked for and known; otherwise the face name does. Unlike
  // for a simple font, no style is appended.
  const bool renamed = use_postscript_name && !metrics->postscript_name.empty();
  const CQX_ByteString name = font::Without(renamed ? metrics->postscript_name : font.face_name, " ");
  VUZE_Dictionary& descendant = AddDescendantFont(document, name, *encoding, *metrics);
  // The descriptor belongs to the descendant; the Type0 dictionary gets none.
  AddDescriptor(document, descendant, font, *metrics);
  VUZE_Dictionary& dict = AddFontDict(document, "Type0", name);
  // The writing direction completes the CMap name: "GBK-EUC-" becomes "GBK-EUC-V" for vertical
  // text.
  dict.SetAtName("Encoding", CQX_ByteString(encoding->cmap, vertical ? "V" : "H"));
  dict.SetAt("DescendantFonts", PDF_NewArray())->Add(descendant, document.GetStore());
  return document.LoadFont(&dict);
}
