#include "redaction/redaction.h"

#include <algorithm>
#include <new>

#include "pdf/document/document.h"
#include "redaction/cut/page_cut.h"
#include "redaction/geometry/finite.h"

namespace {

constexpr int kPercentAfterSearch = 5;
constexpr int kPercentDone = 100;

class CRedaction final : public IRedaction, public CQX_Object {
 public:
  void Release() override { delete this; }

  void SetFillColor(const uint32_t& color) override { marker_color_ = color; }
  void SetOption(const uint32_t& color) override {
    paint_color_ = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16)};
  }
  void SetAreas(const RedactionNames& names) override { names_.insert(names.begin(), names.end()); }
  void SetMemoryBudget(size_t bytes) override { memory_budget_ = bytes; }

  bool Redact(VUZE_Document* document, RedactProgressProc progress, void* user_data, bool color_only,
              bool check_shared_images) override try {
    failure_reason_ = "";
    if (!document || !document->GetRoot())
      return false;
    std::optional<redaction::MarkedPages> pages =
        redaction::FindAreas(*document, marker_color_, color_only ? nullptr : &names_);
    if (!pages || pages->empty())
      return pages.has_value();
    const auto report = [&](int percent) {
      if (progress)
        progress(std::min(percent, kPercentDone), user_data);
    };
    redaction::MemoryBudget budget(memory_budget_);
    return RedactPages(*document, *pages, {paint_color_, check_shared_images, &budget}, report);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const redaction::NonFiniteGeometry& failure) {
    failure_reason_ = failure.what();
    return false;
  } catch (const redaction::ImageRefusal& failure) {
    failure_reason_ = failure.what();
    return false;
  } catch (const redaction::CutTooCostly& failure) {
    failure_reason_ = failure.what();
    return false;
  }

  const char* FailureReason() const override { return failure_reason_; }

 private:
  static bool RedactPages(VUZE_Document& document, redaction::MarkedPages& pages,
                          const redaction::PaintOptions& options, auto report) {
    redaction::ResourceUse resources;
    redaction::CutLog log;
    const int step = kPercentDone / static_cast<int>(pages.size());
    int percent = kPercentAfterSearch;
    report(percent);
    for (auto& [index, marked] : pages) {
      if (!RedactPage(marked, options, resources, log))
        return false;
      marked.page.reset();
      report(percent += step);
    }
    log.Scrub(document, resources);
    report(kPercentDone);
    return true;
  }

  uint32_t marker_color_ = 0;
  Rgb255 paint_color_;
  RedactionNames names_;
  const char* failure_reason_ = "";
  size_t memory_budget_ = kDefaultMemoryBudget;
};

}  // namespace

ReleasePtr<IRedaction> CreateRedaction() {
  return ReleasePtr<IRedaction>(new (std::nothrow) CRedaction);
}
