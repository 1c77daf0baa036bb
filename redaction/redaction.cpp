/*
 * Runs a redaction over a parsed document. Redact finds the marked pages, RedactPages cuts them
 * and writes them back one by one, and a last step scrubs the document with what the pages have
 * gathered. Deeper code stops the run by throwing, and Redact turns a refusal or a lack of memory
 * into false and a stored reason. The setters only store values that Redact reads, so they must be
 * called before it.
 */
#include "redaction/redaction.h"

#include <algorithm>
#include <new>
#include <string>

#include "content/page/generator/content_generator.h"
#include "document/document.h"
#include "redaction/cut/page_cut.h"
#include "redaction/geometry/finite.h"

namespace {

constexpr int kPercentAfterSearch = 5;
constexpr int kPercentDone = 100;
// Short enough to be kept without memory.
constexpr const char* kOutOfMemory = "memory ran out";

class CRedaction final : public IRedaction, public CQX_Object {
 public:
  // The interface's destructor is protected, so owners end the object through this call and not
  // with delete.
  void Release() override { delete this; }

  void SetFillColor(const uint32_t& color) override { marker_color_ = color; }
  void SetOption(const uint32_t& color) override {
    // Red is in the lowest byte: 0x00336699 becomes 0x99, 0x66, 0x33.
    paint_color_ = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16)};
  }
  void SetAreas(const RedactionNames& names) override { names_.insert(names.begin(), names.end()); }
  void SetMemoryBudget(size_t bytes) override { memory_budget_ = bytes; }

  bool Redact(VUZE_Document* document, RedactProgressProc progress, void* user_data, bool color_only,
              bool check_shared_images) override try {
    failure_reason_.clear();
    if (!document || !document->GetRoot())
      throw redaction::Refusal("the document has no catalog");
    redaction::MarkedPages pages = redaction::FindAreas(*document, marker_color_, color_only ? nullptr : &names_);
    // Returning here also keeps RedactPages from dividing by a page count of zero.
    if (pages.empty())
      return true;
    const auto report = [&](int percent) {
      if (progress)
        progress(std::min(percent, kPercentDone), user_data);
    };
    // A new budget for each run, so that one document's images do not count against the next.
    redaction::MemoryBudget budget(memory_budget_);
    RedactPages(*document, pages, {paint_color_, check_shared_images, &budget}, report);
    return true;
  } catch (const std::bad_alloc&) {
    failure_reason_ = kOutOfMemory;
    return false;
  } catch (const redaction::Refusal& failure) {
    failure_reason_ = failure.Reason();
    return false;
  }

  const char* FailureReason() const override { return failure_reason_.c_str(); }

 private:
  static void RedactPages(VUZE_Document& document, redaction::MarkedPages& pages,
                          const redaction::PaintOptions& options, auto report) {
    redaction::ResourceUse resources;
    redaction::CutLog log;
    // Whole percents only. Three pages give steps of 33 and reports of 5, 38, 71 and 104, which
    // `report` cuts to 100. With 200 pages the step is 0, and the figure stays at 5 until the end.
    const int step = kPercentDone / static_cast<int>(pages.size());
    int percent = kPercentAfterSearch;
    report(percent);
    for (auto& [index, marked] : pages) {
      try {
        // A page can be listed without any area. It is then only written back, not cut.
        if (marked.areas.empty() ? !WriteBackDamaged(*marked.page, resources)
                                 : !RedactPage(marked, options, resources, log))
          throw redaction::Refusal("a page cannot be written back");
      } catch (redaction::Refusal& failure) {
        // Indexes start at 0, but reasons count pages from 1. The refusal is caught by reference
        // and thrown on as the same object, so it keeps the page number and its own type.
        failure.SetPage(index + 1);
        throw;
      }
      // Lets go of the page before the next one is cut, so that parsed pages do not pile up.
      marked.page.reset();
      report(percent += step);
    }
    // Must follow the last page, since the log and the resource use are complete only then.
    log.Scrub(document, resources);
    report(kPercentDone);
  }

  // Drops what could not be read of a page without a marker, which no viewer shows either.
  static bool WriteBackDamaged(VUZE_Page& page, redaction::ResourceUse& resources) {
    // Pruning waits until the content has been generated, and a failure of either step leaves the
    // resources unpruned.
    if (!redaction::GiveOwnResources(page) || !VUZE_ContentGenerator(&page).GenerateAll())
      return false;
    resources.Prune(page);
    return true;
  }

  uint32_t marker_color_ = 0;
  Rgb255 paint_color_;
  // Added to by each SetAreas and not emptied by Redact, so the names also hold for later runs of
  // the same object.
  RedactionNames names_;
  std::string failure_reason_;
  size_t memory_budget_ = kDefaultMemoryBudget;
};

}  // namespace

ReleasePtr<IRedaction> CreateRedaction() {
  // A failed allocation gives a null pointer here instead of an exception, so callers must test
  // the result.
  return ReleasePtr<IRedaction>(new (std::nothrow) CRedaction);
}
