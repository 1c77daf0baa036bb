/*
 * Encodes a set of pages that share their symbols. AddPage sorts the shapes of each page into
 * classes, PagesComplete then writes the dictionary of shared classes, and ProducePage writes a
 * page with a dictionary of its own and a text region. One writer numbers the segments of all
 * pieces, so PagesComplete runs once, after the last AddPage, and the pages follow in order.
 */
#include "codec/jbig2/encoder/symbol_coding.h"

#include <utility>

std::optional<Jbig2EncContext> Jbig2EncContext::Create(float threshold, float weight, Jbig2Resolution resolution,
                                                       bool full_headers) {
  std::optional<jbig2::Classifier> classifier = jbig2::Classifier::Create(threshold, weight);
  if (!classifier)
    return std::nullopt;
  return Jbig2EncContext(std::move(*classifier), resolution, full_headers);
}

Jbig2EncContext::Jbig2EncContext(jbig2::Classifier classifier, Jbig2Resolution resolution, bool full_headers)
    : classifier_(std::move(classifier)), resolution_(resolution), full_headers_(full_headers) {}

bool Jbig2EncContext::AddPage(const Jbig2Bitmap& bitmap) {
  std::optional<std::vector<jbig2::Component>> components = classifier_.AddPage(bitmap);
  // A page without shapes is refused too. The limit on symbols applies to the classes of all pages
  // so far.
  if (!components || components->empty() || std::cmp_greater(classifier_.ClassCount(), jbig2::kMaxSymbols))
    return false;
  pages_.push_back({{bitmap.width, bitmap.height, resolution_}, std::move(*components)});
  return true;
}

std::optional<HeapBytes> Jbig2EncContext::PagesComplete() {
  // Counts shapes, not pages: a class that occurs twice on one page is global as well.
  std::vector<int> uses(static_cast<size_t>(classifier_.ClassCount()));
  for (const Page& page : pages_) {
    for (const jbig2::Component& component : page.components)
      ++uses[component.symbol_class];
  }
  const auto is_global = [&](int symbol_class) { return pages_.size() == 1 || uses[symbol_class] > 1; };
  std::vector<int> global_classes;
  for (int symbol_class = 0; symbol_class < classifier_.ClassCount(); ++symbol_class) {
    if (is_global(symbol_class))
      global_classes.push_back(symbol_class);
  }
  for (Page& page : pages_) {
    for (const jbig2::Component& component : page.components) {
      // A class that is not global has exactly one shape in the whole document, so own_classes
      // gets no duplicates.
      if (!is_global(component.symbol_class))
        page.own_classes.push_back(component.symbol_class);
    }
  }

  if (full_headers_)
    writer_.FileHeader(static_cast<uint32_t>(pages_.size()));
  // Without global classes no dictionary is written, and the result holds the file header at most.
  return WriteDictionary(0, global_classes, global_symbols_, global_dictionaries_) ? writer_.Take() : std::nullopt;
}

std::optional<HeapBytes> Jbig2EncContext::ProducePage(size_t index) {
  if (index >= pages_.size())
    return std::nullopt;
  const Page& page = pages_[index];
  // Without file headers each page is a stream by itself, and its page number is 1.
  const uint32_t page_number = full_headers_ ? static_cast<uint32_t>(index) + 1 : 1;
  // The page is marked as not lossless, because each shape is drawn with the template of its
  // class.
  writer_.PageInformation(page_number, page.format, false);

  // Works on copies, so that a page's own symbols do not reach the next page. They get the ids
  // after the global ones, which matches the order of the dictionaries in the list.
  jbig2::SymbolMap symbols = global_symbols_;
  std::vector<uint32_t> dictionaries = global_dictionaries_;
  if (!WriteDictionary(page_number, page.own_classes, symbols, dictionaries))
    return std::nullopt;
  Jbig2ArithEncoder data;
  data.EncodeTextRegion(symbols, page.components, 1);
  writer_.TextRegion(page_number, page.format, std::move(dictionaries), page.components.size(), data);

  if (full_headers_)
    writer_.EndOfPage(page_number);
  if (full_headers_ && index + 1 == pages_.size())
    writer_.EndOfFile();
  return writer_.Take();
}

bool Jbig2EncContext::WriteDictionary(uint32_t page, std::span<const int> classes, jbig2::SymbolMap& symbols,
                                      std::vector<uint32_t>& dictionaries) {
  if (classes.empty())
    return true;
  // Owns the pixels to which the views in templates point, so it must live until the symbols are
  // coded.
  std::vector<CJBig2_Image> images;
  std::vector<jbig2::ClassTemplate> templates;
  for (const int symbol_class : classes) {
    std::optional<CJBig2_Image> image = classifier_.Template(symbol_class);
    if (!image)
      return false;
    templates.push_back({symbol_class, images.emplace_back(std::move(*image)).View()});
  }
  Jbig2ArithEncoder data;
  data.EncodeSymbolTable(std::move(templates), symbols);
  // Lack of memory in the encoder does not show in the result here; the writer notes it and Take
  // answers nothing.
  dictionaries.push_back(writer_.SymbolDictionary(page, classes.size(), data));
  return true;
}
