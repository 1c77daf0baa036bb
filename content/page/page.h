#pragma once

#include <memory>

#include "content/page/content_holder.h"
#include "core/containers/attached_data_list.h"
#include "core/platform/mutex.h"

class VUZE_PageRenderCache;

// A page: bind its dictionary, then parse it.
class VUZE_Page final : public VUZE_ContentHolder {
 public:
  VUZE_Page();
  ~VUZE_Page();

  // Without a dictionary the page is 100 by 100 and has no resources.
  void BindPageDict(VUZE_Document& document, VUZE_Dictionary* page_dict, bool create_render_cache = true);

  // A page that is being parsed or has been parsed is left alone, unless `clear_first` is set.
  void StartParse(const ParseOptions& options = {}, bool clear_first = false);
  void ParseAll(const ParseOptions& options = {}, bool clear_first = false);

  const CQX_RectF& crop_box() const { return crop_box_; }
  const CQX_RectF& bleed_box() const { return bleed_box_; }
  // Quarter turns clockwise, 0 to 3.
  int rotation() const { return rotation_; }
  // As displayed, after rotation.
  float width() const { return width_; }
  float height() const { return height_; }
  // Page space to the displayed page, whose lower left corner is the origin.
  const CQX_AffineMatrix& display_matrix() const { return display_matrix_; }

  VUZE_PageRenderCache* render_cache() const { return render_cache_.get(); }
  CQX_AttachedDataList& attached_data() { return attached_data_; }
  QxMutex& mutex() { return mutex_; }

 private:
  struct RenderCacheDeleter {
    void operator()(VUZE_PageRenderCache* cache) const;
  };

  CQX_RectF InheritedBox(CQX_ByteStringView key) const;
  void LoadGeometry();

  CQX_AttachedDataList attached_data_;
  QxMutex mutex_;
  CQX_RectF crop_box_;
  CQX_RectF bleed_box_;
  int rotation_ = 0;
  float width_ = 0;
  float height_ = 0;
  CQX_AffineMatrix display_matrix_;
  std::unique_ptr<VUZE_PageRenderCache, RenderCacheDeleter> render_cache_;
};
