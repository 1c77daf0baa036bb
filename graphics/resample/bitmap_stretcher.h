#pragma once

#include <memory>

#include "graphics/bitmap/dib_bitmap.h"
#include "graphics/bitmap/scanline_composer.h"
#include "graphics/resample/stretch_flags.h"

class CQX_ResampleEngine;

struct StretchRequest {
  // A negative one mirrors.
  int width = 0;
  int height = 0;
  // The part to produce, within (0, 0, |width|, |height|).
  CQX_RectI clip;
  uint32_t flags = 0;
};

// The format of the stretched rows: 1 bit becomes 8, and the indexes of an 8-bit palette become colours.
QxPixelFormat QxGetStretchedFormat(const CQX_DIBSource& source, uint32_t flags);

// Resamples an image to another size and hands the rows to a composer; both must outlive the work. Only images of at
// least the engine's cache limit pause, and not when they are mirrored vertically.
class CQX_BitmapStretcher {
 public:
  CQX_BitmapStretcher();
  ~CQX_BitmapStretcher();

  // From start to end.
  [[nodiscard]] static bool Run(IQX_ScanlineComposer& composer, const CQX_DIBSource& source,
                                const StretchRequest& request);

  ProgressStatus Start(IQX_ScanlineComposer& composer, const CQX_DIBSource& source, const StretchRequest& request);
  // Once the work has ended, repeats how.
  ProgressStatus Continue(IQX_Pause* pause);

 private:
  bool StartQuick();
  bool PickRow(int step);
  bool IsLarge() const;
  int RowsPerBatch() const;

  IQX_ScanlineComposer* composer_ = nullptr;
  const CQX_DIBSource* source_ = nullptr;
  StretchRequest request_;
  QxPixelFormat format_ = QxFormatInvalid;
  ProgressStatus status_ = ProgressStatus::Failed;
  int rows_done_ = 0;
  // Null on the quick path, which has the two rows instead.
  std::unique_ptr<CQX_ResampleEngine> engine_;
  HeapBytes row_;
  HeapBytes mask_row_;
};
