/*
 * Builds, as one string, a small PDF whose pages have their own content streams but inherit a
 * single resource dictionary. VariedPdf lists the shared objects first, appends two objects for
 * each page, fills in the page tree last and passes the list to BuildPdf. An object's number is
 * its index plus one, so the references inside the strings depend on the order of the list.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/locations.h"
#include "tests/support/test_page.h"

namespace test {

// Pages that share one resource of every kind that a document caches.
inline std::string VariedPdf(int page_count) {
  // The inline image has the samples 0 and 1, which pick the two RGB entries in the six bytes of
  // /Palette.
  const std::string content =
      "/Span <</ActualText (a)>> BDC BT /Simple 9 Tf (one) Tj /Cjk 9 Tf <82A0> Tj /Drawn 9 Tf (A) Tj /Embedded 9 Tf "
      "[(A) 5 (B)] TJ /Absent 9 Tf (two) Tj ET EMC q /State gs 0 0 50 50 re W n /Spot cs 0.5 scn 0 0 m 9 9 l 9 0 l f "
      "/Icc CS 0.1 SC /Pattern cs /Tiles scn 1 1 8 8 re B Q /Blend sh /Form Do /Image Do "
      "BI /W 2 /H 1 /BPC 8 /CS /Palette /F /AHx ID 0001> EI";
  // Add shared objects at the end only, as one put in between shifts the hard-coded numbers after
  // it. Object 3, the resources, is named again by the Type 3 font, the pattern and the form it
  // contains, so the references form loops.
  std::vector<std::string> objects = {
      "<</Type /Catalog /Pages 2 0 R /Lang (en-GB)>>",
      "",
      "<</Font <</Simple <</Type /Font /Subtype /Type1 /BaseFont /Helvetica>> /Cjk 4 0 R /Drawn 5 0 R /Embedded 7 0 R "
      "/Absent <</Type /Font /Subtype /TrueType /BaseFont /Nowhere#20Bold>> >> "
      "/ExtGState <</State <</ca 0.5 /TR 9 0 R /SMask <</S /Luminosity /G 12 0 R>> >> >> "
      "/ColorSpace <</Spot [/Separation /Ink /DeviceGray 9 0 R] /Icc [/ICCBased 10 0 R] "
      "/Palette [/Indexed /DeviceRGB 1 (abcdef)]>> /Pattern <</Tiles 11 0 R>> /Shading <</Blend 14 0 R>> "
      "/XObject <</Form 12 0 R /Image 13 0 R>> >>",
      "<</Type /Font /Subtype /Type0 /BaseFont /Mincho /Encoding /90ms-RKSJ-H /DescendantFonts [<</Type /Font "
      "/Subtype /CIDFontType2 /BaseFont /Mincho /CIDSystemInfo <</Registry (Adobe) /Ordering (Japan1)>> >>]>>",
      "<</Type /Font /Subtype /Type3 /FontMatrix [1 0 0 1 0 0] /FontBBox [0 0 1 1] /CharProcs <</A 6 0 R>> "
      "/Encoding <</Differences [65 /A]>> /Resources 3 0 R>>",
      StreamObject("", "1 0 d0 /Spot cs 1 scn 0 0 1 1 re f /Form Do"),
      "<</Type /Font /Subtype /TrueType /BaseFont /Sample /FontDescriptor <</Flags 32 /FontFile2 8 0 R>> >>",
      StreamObject("", ReadWholeFile(BuildPath("tests/content/font/samples/installed/quill.ttf"))),
      StreamObject("/FunctionType 4 /Domain [0 1] /Range [0 1]", "{1 exch sub}"),
      StreamObject("/N 1", "no profile"),
      StreamObject("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 2 2] /XStep 2 /YStep 2 /Resources 3 0 R",
                   "BT /Drawn 1 Tf (A) Tj ET"),
      StreamObject("/Subtype /Form /BBox [0 0 9 9] /Resources 3 0 R /Group <</S /Transparency /CS /DeviceGray>>",
                   "BT /Simple 9 Tf (form) Tj ET /Blend sh"),
      StreamObject("/Subtype /Image /Width 2 /Height 1 /BitsPerComponent 8 /ColorSpace /DeviceGray", "ab"),
      "<</ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 9 9] /Function 9 0 R>>"};
  std::string kids;
  for (int page = 0; page < page_count; ++page) {
    // The content goes in first, because the page refers to it by the size of the list at that
    // moment: page 0 has its content in object 15 and is itself object 16.
    objects.push_back(StreamObject("", content));
    objects.push_back("<</Type /Page /Parent 2 0 R /Contents " + std::to_string(objects.size()) + " 0 R>>");
    kids += std::to_string(objects.size()) + " 0 R ";
  }
  // Object 2 had to wait until the numbers of the pages were known.
  objects[1] = "<</Type /Pages /Resources 3 0 R /MediaBox [0 0 99 99] /Count " + std::to_string(page_count) +
               " /Kids [" + kids + "]>>";
  return BuildPdf(objects, "/ID [(first) (second)]");
}

}  // namespace test
