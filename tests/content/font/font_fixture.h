/*
 * Gives the font tests a running PDF library, a document to load fonts from, and conversions
 * between UTF-8 and the library's strings. A test can call Open with its own objects and then Load
 * with the entries of a font dictionary; without a document, Load opens an empty one. Fonts depend
 * on their document and the document on the library, so teardown takes them in that order.
 * InstallSampleFonts is a separate step for tests that match against the sample files.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "content/font/face/freetype.h"
#include "content/font/font.h"
#include "content/font/system/font_file_collection.h"
#include "content/font/system/font_mgr_interface.h"
#include "content/startup/pdf_library.h"
#include "document/document.h"
#include "graphics/graphics_engine.h"
#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/test_pdf.h"

// GoogleTest finds this function by its name and uses it to print boxes in failure messages.
inline void PrintTo(const CQX_RectI& box, std::ostream* out) {
  *out << box.left << ' ' << box.top << ' ' << box.right << ' ' << box.bottom;
}

inline std::string Narrow(const CQX_ByteString& text) {
  return {text.begin(), text.end()};
}

inline std::string Utf8(const CQX_WideString& text) {
  return Narrow(text.EncodeUTF8());
}

inline CQX_WideString Wide(const std::string& utf8) {
  return CQX_WideString::FromUTF8Text(utf8);
}

// A file that make_samples.py wrote.
inline std::string SamplePath(const std::string& name) {
  return test::BuildPath("tests/content/font/samples/" + name);
}

// Runs the PDF library without the machine's fonts, so that the results are the same everywhere.
class FontTest : public testing::Test {
 protected:
  FontTest() {
    InitPdfLibrary();
    Manager().SetUseCollectionFonts(true);
  }

  ~FontTest() override {
    // Left to themselves, the members would be destroyed after this body, when the library is
    // already shut down.
    fonts_.clear();
    pdf_.reset();
    ShutdownPdfLibrary();
  }

  static IQXFM_FontMgr& Manager() { return *CQX_GraphicsEngine::Get()->GetFontManager(); }

  void InstallSampleFonts() {
    installed_.AddFolder(Wide(SamplePath("installed")));
    // The manager gets an address, so the collection is a member and outlives the test body.
    Manager().SetFontFileCollection(&installed_);
  }

  // Opens a document whose objects from 5 on are these.
  TestPdf& Open(const std::vector<std::string>& objects = {}, std::string_view trailer = "") {
    // These fonts were made from the old document, which emplace destroys.
    fonts_.clear();
    return pdf_.emplace(BuildPdf(OnePageObjects("", "", objects), trailer));
  }

  // The font of a dictionary with these entries; it lives until the next Open.
  VUZE_Font* Load(const std::string& entries) {
    TestPdf& pdf = pdf_ ? *pdf_ : Open();
    // The vector holds pointers to the fonts, so a returned font stays where it is when later
    // loads make the vector grow.
    return fonts_.emplace_back(VUZE_Font::FromDict(&pdf.Document(), pdf.Add("<<" + entries + ">>")->GetDict())).get();
  }

  static std::string GlyphName(const VUZE_Font& font, uint32_t code) {
    const uint32_t glyph = font.GlyphFromCode(code);
    // GetFace needs the auxiliary bit to choose the face, but the bit is not part of the glyph's
    // index there, so it is cleared for the name lookup.
    return glyph == kNoGlyph ? "none"
                             : Narrow(font::NameOfGlyph(font.GetFace(glyph).GetHandle(), glyph & ~kAuxiliaryGlyphBit));
  }

  static std::string SampleFontStream(const std::string& name) {
    return StreamObject("", test::ReadWholeFile(SamplePath("installed/" + name)));
  }

 private:
  CQXFM_FontFileCollection installed_;
  std::optional<TestPdf> pdf_;
  std::vector<std::unique_ptr<VUZE_Font>> fonts_;
};
