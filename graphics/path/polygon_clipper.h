#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/memory/object.h"
#include "graphics/path/bezier.h"
#include "graphics/path/path_ref.h"

// The results that CombinePaths is to produce; a null one is not wanted.
struct PathCombinations {
  CQX_Path* intersection = nullptr;
  CQX_Path* first_minus_second = nullptr;
  CQX_Path* second_minus_first = nullptr;
};

// Boolean operations on the areas that paths enclose. A fill mode with bit 0 set is even-odd, any other non-zero.
// Results consist of lines and fill alike under both rules. Each operation answers whether its result has points;
// coordinates beyond about 4e13, or a lack of memory, give an empty one.
//
// A record is kept of every result, by its address and points, so that it converts back to the same integers and its
// curves can be restored. Records stay until they are released. There is no lock.
class IQX_Graphics {
 public:
  virtual ~IQX_Graphics() = default;

  // Answers for the intersection; true when nothing is wanted.
  virtual bool CombinePaths(const CQX_Path& first, const CQX_Path& second, const PathCombinations& wanted,
                            uint32_t first_fill_mode, uint32_t second_fill_mode) = 0;
  // With `cache_second`, that path object is converted once for all calls until ClearCaches.
  virtual bool IntersectPaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result, uint32_t first_fill_mode,
                              uint32_t second_fill_mode, bool cache_second = false) = 0;
  virtual bool SubtractPaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result, uint32_t first_fill_mode,
                             uint32_t second_fill_mode) = 0;
  virtual bool UnitePaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result, uint32_t first_fill_mode,
                          uint32_t second_fill_mode) = 0;
  // Appends what an n x n grid over the path's box cuts from it, column by column from the bottom left.
  virtual void SplitIntoTiles(const VUZE_PathRef& path, std::vector<VUZE_PathRef>& pieces, int n) = 0;
  virtual void ClearCaches() = 0;
  // Turns the runs of a result that came from one curve back into a curve, for every holder of the path.
  virtual void RestoreCurves(VUZE_PathRef& path) = 0;
  virtual void CopyPointInfo(const CQX_Path& source, const CQX_Path& target) = 0;
  virtual void ReleasePointInfo(const CQX_Path& path) = 0;
};

// Works in integers of 1/100000 unit, through the Clipper library. Code that only wants one result can use an object
// of its own, whose records go with it.
class CQX_GraphicsClipperImp : public IQX_Graphics, public CQX_Object {
 public:
  static IQX_Graphics& GetInstance();

  bool CombinePaths(const CQX_Path& first, const CQX_Path& second, const PathCombinations& wanted,
                    uint32_t first_fill_mode, uint32_t second_fill_mode) override;
  bool IntersectPaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result, uint32_t first_fill_mode,
                      uint32_t second_fill_mode, bool cache_second = false) override;
  bool SubtractPaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result, uint32_t first_fill_mode,
                     uint32_t second_fill_mode) override;
  bool UnitePaths(VUZE_PathRef first, VUZE_PathRef second, VUZE_PathRef& result, uint32_t first_fill_mode,
                  uint32_t second_fill_mode) override;
  void SplitIntoTiles(const VUZE_PathRef& path, std::vector<VUZE_PathRef>& pieces, int n) override;
  void ClearCaches() override;
  void RestoreCurves(VUZE_PathRef& path) override;
  void CopyPointInfo(const CQX_Path& source, const CQX_Path& target) override;
  void ReleasePointInfo(const CQX_Path& path) override;

 private:
  // What a result point lost on its way from the integers.
  struct PointExInfo {
    // 1 + the index of the curve that the point lies on, or 0.
    uint32_t tag = 0;
    int32_t x_correction = 0;
    int32_t y_correction = 0;
  };
  using Record = std::vector<PointExInfo>;
  struct Polygons;
  class PolygonBuilder;
  // Null polygons stand for a path that could not be converted.
  using PolygonsPtr = std::shared_ptr<const Polygons>;
  struct Operand {
    PolygonsPtr polygons;
    uint32_t fill_mode;
  };
  enum class Operation { Intersect, Subtract, Unite };

  static uint64_t PathKey(const CQX_Path& path);
  std::span<const PointExInfo> RecordOf(const CQX_Path& path) const;
  PolygonsPtr PathToPolygons(const CQX_Path* path);
  PolygonsPtr CachedPolygons(const VUZE_PathRef& path);
  bool PolygonsToPath(const Polygons& polygons, CQX_Path& path);
  bool Run(Operation operation, const Operand& subject, const Operand& clip, CQX_Path& result);

  std::vector<Bezier> curves_;
  std::vector<std::pair<VUZE_PathRef, PolygonsPtr>> cached_polygons_;
  std::map<uint64_t, std::shared_ptr<const Record>> records_;
};
