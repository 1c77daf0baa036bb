#pragma once

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "codec/jbig2/stream/page_buffer.h"
#include "codec/jbig2/stream/segment.h"
#include "codec/jbig2/stream/segment_fields.h"
#include "core/memory/object.h"

class CJBig2_SymbolDictCache;

namespace jbig2 {

// T.88, Annex D. A file tells in its header which of the two after it it has.
enum class Organisation { File, Sequential, RandomAccess, Embedded };

enum class Status {
  Success = 0,
  Paused = 1,
  EndOfPage = 2,
  EndOfFile = 3,
  Failed = -1,
  TooShort = -2,
  Corrupt = -3,
  NotJbig2 = -4,
  LimitExceeded = -6,
};

}  // namespace jbig2

// The decoding of one stream, with its globals, up to the end of its first page. Start it once, with either of the
// GetFirstPage calls, and call Continue while the answer is Paused; it ends with Success or a negative status.
class CJBig2_Context : public CQX_Object {
 public:
  using Status = jbig2::Status;

  // The module, the cache and the source's bytes must outlive the context. Null when memory is short.
  static std::unique_ptr<CJBig2_Context> Create(CJBig2_Module& module, const Jbig2Source& source,
                                                jbig2::Organisation organisation,
                                                CJBig2_SymbolDictCache* cache = nullptr);

  CJBig2_Context(std::shared_ptr<jbig2::Workspace> workspace, std::span<const uint8_t> data,
                 jbig2::Organisation organisation);

  // Decodes into a page of the stream's size, for TakePage.
  [[nodiscard]] Status GetFirstPage(IQX_Pause* pause);
  // Decodes into the caller's rows, which must be well formed. Here 1 is black.
  [[nodiscard]] Status GetFirstPageInto(const Jbig2Destination& destination, IQX_Pause* pause);
  [[nodiscard]] Status Continue(IQX_Pause* pause);

  // Both only after Success.
  std::optional<Jbig2Page> TakePage() { return page_.Take(); }
  std::optional<Jbig2SegmentData> CollectSegmentData() const;

 private:
  using Referred = std::vector<const CJBig2_Segment*>;

  // An arithmetically coded generic region, the one kind of segment that can pause within itself.
  struct PendingRegion {
    CJBig2_RegionInfo info;
    CJBig2_GenericRegionDecoder procedure;
    CJBig2_ArithDecoder decoder;
    HeapArray<JBig2ArithCtx> contexts = {};
  };

  Status Fail(Status status, const char* message) const;

  // context.cpp
  Status DecodeGlobals();
  Status DecodeFileHeader(IQX_Pause* pause);
  Status DecodeSequential(IQX_Pause* pause);
  Status DecodeRandomFirstPass(IQX_Pause* pause);
  Status DecodeRandomData(IQX_Pause* pause);
  bool ShouldPauseBetweenSegments(IQX_Pause* pause);
  Status ReadNextHeader();
  Status ParseSegmentHeader(CJBig2_Segment& segment);
  Status ProcessSegment(IQX_Pause* pause);
  Status LocateData(CJBig2_Segment& segment);
  Status ParseSegmentData(CJBig2_Segment& segment, IQX_Pause* pause);
  Status ParsePageInfo(const CJBig2_Segment& segment);
  Status ParseEndOfStripe(const CJBig2_Segment& segment);
  static Status ParseTable(CJBig2_Segment& segment);
  const CJBig2_Segment* FindSegmentByNumber(uint32_t number) const;
  // Nothing when one of them is missing.
  std::optional<Referred> FindReferredSegments(const CJBig2_Segment& segment) const;

  // region_segments.cpp
  bool PrepareRegion(const CJBig2_Segment& segment, const CJBig2_RegionInfo& info);
  Status FinishRegion(CJBig2_Segment& segment, const CJBig2_RegionInfo& info, std::optional<CJBig2_Image> image);
  Status ParseGenericRegion(CJBig2_Segment& segment, IQX_Pause* pause);
  Status ShowGenericRows(CJBig2_Segment& segment, Jbig2Progress progress);
  Status ParseGenericRefinementRegion(CJBig2_Segment& segment);
  const CJBig2_Image* FindRegionToRefine(const CJBig2_Segment& segment) const;
  Status ParseHalftoneRegion(CJBig2_Segment& segment);
  const CJBig2_PatternDict* FindPatterns(const CJBig2_Segment& segment) const;
  Status ParsePatternDict(CJBig2_Segment& segment);

  // symbol_segments.cpp
  Status ParseSymbolDict(CJBig2_Segment& segment);
  Status ParseTextRegion(CJBig2_Segment& segment);

  // Shared with the globals.
  std::shared_ptr<jbig2::Workspace> workspace_;
  std::unique_ptr<CJBig2_Context> globals_;
  // Only in globals that have a key.
  CJBig2_SymbolDictCache* cache_ = nullptr;
  uint32_t cache_key_ = 0;

  CJBig2_BitStream stream_;
  jbig2::Organisation organisation_;
  Status status_ = Status::Paused;
  bool has_all_headers_ = false;
  std::deque<CJBig2_Segment> segments_;
  // The first of `segments_` that is not decoded yet.
  size_t next_segment_ = 0;
  std::map<uint32_t, const CJBig2_Segment*> decoded_segments_;
  std::optional<PendingRegion> pending_region_;
  jbig2::PageBuffer page_;
  bool is_in_page_ = false;
};
