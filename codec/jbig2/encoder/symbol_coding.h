#pragma once

#include <optional>
#include <span>
#include <vector>

#include "codec/jbig2/encoder/classifier.h"
#include "codec/jbig2/encoder/segment_writer.h"

// Codes pages as symbols: shapes that look alike are all drawn with the first of them. Add the pages, call
// PagesComplete, then produce the pages in order.
class Jbig2EncContext {
 public:
  // With `full_headers` the results, one after the other, are a file. Without, every page is page 1, as PDF wants.
  static std::optional<Jbig2EncContext> Create(float threshold, float weight, Jbig2Resolution resolution,
                                               bool full_headers);

  // False, too, for a page that symbols cannot code: one that is blank, has a huge shape or needs too many classes.
  [[nodiscard]] bool AddPage(const Jbig2Bitmap& bitmap);
  // The global dictionary. Of several pages, each keeps the classes that occur only once to itself.
  std::optional<HeapBytes> PagesComplete();
  std::optional<HeapBytes> ProducePage(size_t index);

 private:
  struct Page {
    jbig2::PageFormat format;
    std::vector<jbig2::Component> components;
    std::vector<int> own_classes = {};
  };

  Jbig2EncContext(jbig2::Classifier classifier, Jbig2Resolution resolution, bool full_headers);

  // Adds the classes to `symbols`, and the segment's number to `dictionaries`.
  bool WriteDictionary(uint32_t page, std::span<const int> classes, jbig2::SymbolMap& symbols,
                       std::vector<uint32_t>& dictionaries);

  jbig2::Classifier classifier_;
  Jbig2Resolution resolution_;
  bool full_headers_;
  std::vector<Page> pages_;
  jbig2::SegmentWriter writer_;
  jbig2::SymbolMap global_symbols_;
  std::vector<uint32_t> global_dictionaries_;
};
