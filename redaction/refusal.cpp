/*
 * Words the reasons for refusing a document and chooses the one that fits content which was not
 * read reliably. RefuseIncomplete tests for lost content first, then for text whose place is in
 * doubt, then for fonts, and throws the first refusal that applies. Reason later joins the phrase
 * with the page, object and place that have been filled in, which may happen after the throw.
 */
#include "redaction/refusal.h"

#include "content/page/content_holder.h"
#include "document/objects/stream.h"

namespace redaction {

// Zero means that no page or object is known. Page 3 and object 12 give "(page 3, object 12)"
// after the phrase, and object 12 alone gives "(object 12)".
std::string Refusal::Reason() const {
  std::string where;
  if (page_ != 0)
    where = "page " + std::to_string(page_);
  if (object_ != 0)
    where += (where.empty() ? "object " : ", object ") + std::to_string(object_);
  if (!place_.empty())
    where += (where.empty() ? "at " : ", at ") + place_;
  return where.empty() ? what_ : std::string(what_) + " (" + where + ")";
}

// Never returns, so call it only for a holder known to have an issue. One without issues would
// still be refused, with the phrase about text that follows a path.
void RefuseIncomplete(const VUZE_ContentHolder& holder, const CQX_AffineMatrix* to_page) {
  const ParseIssues& issues = holder.issues;
  // What was lost here, or else in the innermost form that lost content.
  const bool own = issues.lost_content || !holder.IsFullyParsed();
  // Kind and object must come from the same source, or the reason would name one stream and
  // describe the loss in another.
  const uint32_t object = own ? issues.loss_stream : issues.incomplete_form_object;
  switch (own ? issues.loss : issues.form_loss) {
    case ContentLoss::DamagedData:
      throw Refusal("content is damaged and cannot be read to its end", object);
    case ContentLoss::PassedOverFilter:
      throw Refusal("content is encoded by a filter that cannot be decoded", object);
    case ContentLoss::CutOffInlineImage:
      throw Refusal("an inline image runs past the end of its content stream", object);
    case ContentLoss::TooDeep:
      throw Refusal(kTooDeep, object);
    case ContentLoss::Unreadable:
      throw Refusal("content cannot be read to its end", object);
    case ContentLoss::Other:
      throw Refusal("content goes beyond what can be read", object);
    case ContentLoss::None:
      break;
  }
  // Catches content that was lost without a kind being recorded.
  if (!holder.IsFullyParsed() || issues.lost_content || issues.incomplete_form)
    throw Refusal("content cannot be read to its end", object);
  if (issues.text_under_form_matrix) {
    Refusal refusal(
        "text of a marked page is shown before a form drawn in its text block, which one viewer draws under the form's "
        "matrix",
        0);
    // The position is optional, and the refusal is thrown without a place if there is none.
    // Without `to_page` the point is used as it stands.
    if (const std::optional<PointF>& at = issues.text_under_form_matrix_at) {
      const PointF on_page = to_page ? to_page->Transform(*at) : *at;
      refusal.At(on_page.x, on_page.y);
    }
    throw refusal;
  }
  if (const std::optional<PointF>& at = issues.clipping_text_at_form_matrix_at) {
    Refusal refusal(
        "text of a marked page that clips follows a form drawn in its text block that turns or scales the text, so "
        "viewers gather its clip in different text spaces",
        0);
    const PointF on_page = to_page ? to_page->Transform(*at) : *at;
    throw refusal.At(on_page.x, on_page.y);
  }
  // Text placed by a form alone is refused here. If it also follows a path point, it goes on to
  // the tests below, unless a form's matrix is involved.
  if (issues.text_at_form_matrix || (issues.text_at_form_place && !issues.text_at_path_point))
    throw Refusal(
        "text of a marked page follows a form drawn in its text block, so viewers show it in different places", 0);
  // Reached by elimination: with no form to blame and no unusable font, the path is the cause that
  // is left.
  if (!issues.unusable_font)
    throw Refusal("text of a marked page follows a path in its text block, so viewers show it in different places", 0);
  throw Refusal("a font of a marked page cannot be loaded", issues.unusable_font_object);
}

}  // namespace redaction
