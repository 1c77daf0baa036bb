/*
 * Checks path geometry, boolean operations on paths and the Bezier helpers against results that
 * can be worked out by hand or against identities between areas. Fixed paths are written as
 * strings of operators, operands first, and parsed; Shared wraps them for the clipper calls that
 * take references. PointsOf compares results point by point, AreaOf by what they enclose where the
 * order of points is left open. A clipper keeps caches and point records between calls, so the
 * tests that depend on these create a clipper of their own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <random>

#include "graphics/path/polygon_clipper.h"
#include "graphics/raster/fill_mode.h"
#include "tests/graphics/test_bitmaps.h"

namespace test {
namespace {

// Radius 100 about the origin, in four cubic curves. Control points 55.23 along the tangents bring
// a curve close to a quarter circle, though not exactly onto it.
constexpr char kCircle[] =
    "100 0 m 100 55.23 55.23 100 0 100 c -55.23 100 -100 55.23 -100 0 c "
    "-100 -55.23 -55.23 -100 0 -100 c 55.23 -100 100 -55.23 100 0 c h";

std::vector<CQX_PathPoint> PointsOf(const CQX_Path& path) {
  return {path.GetPoints().begin(), path.GetPoints().end()};
}

VUZE_PathRef Shared(const std::string& operators) {
  VUZE_PathRef path;
  path.Emplace(ParsePath(operators));
  return path;
}

// Of a path of lines whose holes run the other way.
double AreaOf(const CQX_Path& path) {
  // Sums the cross products of triangles fanned out from the start of each subpath, which gives
  // twice the signed area. For the square 0 0, 2 0, 2 2, 0 2 the lines add 0, 4 and 4, so the area
  // is 4. The closing edge leads back to the start and would add nothing. The sign is dropped only
  // after the sum, since holes must first subtract.
  double twice = 0;
  PointF start;
  PointF at;
  for (const CQX_PathPoint& point : path.GetPoints()) {
    if (point.IsMove())
      start = at = point.Position();
    twice += double{at.x - start.x} * (point.y - start.y) - double{point.x - start.x} * (at.y - start.y);
    at = point.Position();
  }
  return std::fabs(twice / 2);
}

TEST(Path, GrowsCopiesAndRefusesOverflow) {
  CQX_Path path = ParsePath("0 0 m 1 2 l");
  const CQX_AffineMatrix shift(1, 0, 0, 1, 10, 0);
  // The path is its own source here, so growing the storage must not lose the points still to be
  // read.
  ASSERT_TRUE(path.Append(path, &shift));
  EXPECT_FALSE(path.AddPointCount(INT_MAX));
  EXPECT_FALSE(path.AddPointCount(-1));
  path.SetPoint(4, 9, 9, kPathLineTo);
  EXPECT_EQ(PointsOf(CQX_Path(path)), PointsOf(ParsePath("0 0 m 1 2 l 10 0 m 11 2 l")));
}

TEST(Path, LentRoomStaysWithItsPath) {
  const std::vector<CQX_PathPoint> line = PointsOf(ParsePath("0 0 m 1 2 l"));
  CQX_PathPoint room[2];
  const auto lent = [&room] {
    CQX_Path path;
    path.LendRoom(room);
    return path;
  };
  CQX_Path filled = lent();
  ASSERT_TRUE(filled.AppendPoints(line));
  EXPECT_EQ(filled.GetPoints().data(), room);

  // A move copies the points out; one into the room takes the source's block and leaves the room.
  CQX_Path moved(std::move(filled));
  EXPECT_NE(moved.GetPoints().data(), room);
  EXPECT_EQ(PointsOf(moved), line);
  EXPECT_EQ(PointsOf(filled), line);
  CQX_Path taker = lent();
  const CQX_PathPoint* block = moved.GetPoints().data();
  taker = std::move(moved);
  EXPECT_EQ(taker.GetPoints().data(), block);
  EXPECT_TRUE(moved.IsEmpty());

  CQX_Path grown = lent();
  ASSERT_TRUE(grown.AppendPoints(line));
  ASSERT_TRUE(grown.AppendPoint(5, 5, kPathLineTo));
  EXPECT_NE(grown.GetPoints().data(), room);
  EXPECT_EQ(PointsOf(grown), PointsOf(ParsePath("0 0 m 1 2 l 5 5 l")));
}

TEST(Path, BoundsAreTightAroundCurvesAndGenerousAroundStrokes) {
  // The curve's height is 24t(1 - t), which peaks at 6 for t = 0.5, below its control points at 8.
  // The rectangle's arguments run left, right, bottom, top.
  EXPECT_EQ(ParsePath("0 0 m 0 8 8 8 8 0 c").GetBoundingBox(), CQX_RectF(0, 8, 0, 6));
  EXPECT_EQ(ParsePath("1 1 m 2 2 l 50 50 60 60 c").GetBoundingBox(), CQX_RectF(1, 2, 1, 2));
  EXPECT_EQ(CQX_Path().GetBoundingBoxWithStroke(1, 10), CQX_RectF(FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX));

  struct Case {
    const char* path;
    float width, miter_limit;
    CQX_RectF box;
  };
  // Width 0.25 widens the box by the full width, width 2 by 1.1 half widths. Beside the open ends
  // of the wide strokes the margin is 1.1 * 1.4 * 10 = 15.4.
  const Case cases[] = {
      {"0 0 m 10 0 l", 0.25, 10, {-0.25, 10.25, -0.25, 0.25}},
      {"0 0 10 5 re", 2, 10, {-1.1f, 11.1f, -1.1f, 6.1f}},
      {kCircle, 2, 10, {-101.1f, 101.1f, -101.1f, 101.1f}},
      // The miter of a 3-4-5 tip reaches 5/3 half widths; past the limit, one.
      {"0 30 m 40 0 l 0 -30 l", 20, 10, {-15.4f, 40 + 11 * 5 / 3.0f, -45.4f, 45.4f}},
      {"0 30 m 40 0 l 0 -30 l", 20, 1.5, {-15.4f, 51, -45.4f, 45.4f}},
  };
  for (const Case& c : cases) {
    const CQX_RectF box = ParsePath(c.path).GetBoundingBoxWithStroke(c.width, c.miter_limit);
    for (const auto edge : {&CQX_RectF::left, &CQX_RectF::right, &CQX_RectF::bottom, &CQX_RectF::top})
      EXPECT_NEAR(box.*edge, c.box.*edge, 0.01) << c.path;
  }
}

TEST(Path, RecognisesRectangles) {
  struct Case {
    const char* path;
    bool plain, with_matrix, in_pieces;
  };
  // The third path lacks the closing operator, which IsRect refuses and IsRectWithMatrix accepts.
  // The sixth starts in the middle of a side and repeats a corner, which only IsAxisAlignedRect
  // sees through.
  const Case cases[] = {
      {"0 0 10 5 re", true, true, true},
      {"0 0 m 0 5 l 10 5 l 10 0 l h", true, true, false},
      {"0 0 m 0 5 l 10 5 l 10 0 l", false, true, false},
      {"0 0 m 0 5 l 0 0 l 10 0 l h", false, false, false},
      {"0 0 m 0 5 l 10 5 l 10 2 l 0 0 l h", false, false, false},
      {"4 0 m 10 0 l 10 2 l 10 5 l 10 5 l 0 5 l 0 0 l 4 0 l", false, false, true},
      {"0 0 m 10 0 l 10 5 l 5 5 l 5 2 l 0 2 l 0 0 l", false, false, false},
  };
  const CQX_AffineMatrix turn(0, 1, -1, 0, 0, 0);
  const auto turned_if = [](bool found) { return found ? std::optional(CQX_RectF(-5, 0, 0, 10)) : std::nullopt; };
  for (const Case& c : cases) {
    const CQX_Path path = ParsePath(c.path);
    EXPECT_EQ(path.IsRect(), c.plain) << c.path;
    EXPECT_EQ(path.IsRectWithMatrix(&turn), turned_if(c.with_matrix)) << c.path;
    EXPECT_EQ(path.IsAxisAlignedRect(&turn), turned_if(c.in_pieces)) << c.path;
  }
  // Shifts x by an eighth of y, so the side at height 4 moves by 0.5. The leaning shape is refused
  // unless the last argument allows it; the answer is then the part between the leaning sides, 0.5
  // to 10.
  const CQX_AffineMatrix lean(1, 0, 0.125, 1, 0, 0);
  EXPECT_FALSE(ParsePath("0 0 10 4 re").IsRectWithMatrix(&lean));
  EXPECT_EQ(ParsePath("0 0 10 4 re").IsRectWithMatrix(&lean, true), CQX_RectF(0.5, 10, 0, 4));
}

TEST(Path, FindsLinesAndPartsWithoutArea) {
  const std::pair<const char*, const char*> lines[] = {{"0 0 m 5 0 l 10 0 l 3 0 l", "0 0 m 10 0 l"},
                                                       {"1 1 m 1 4 l 1 2 m 1 9 l", "1 9 m 1 1 l"},
                                                       {"2 4 m 1 2 l 3 6 l", "1 2 m 3 6 l"},
                                                       {"0 0 m 5 0 l 7 0 m 9 0 l", ""},
                                                       {"0 0 m 5 0 l 5 1 l", ""}};
  for (const auto& [path, line] : lines)
    EXPECT_EQ(PointsOf(ParsePath(path).GetSingleLine().value_or(CQX_Path())), PointsOf(ParsePath(line))) << path;

  struct Case {
    const char *path, *parts;
    bool thin;
  };
  // What is folded onto itself is returned once. In the fifth path the line runs to 9 and back to
  // 6 before it turns up, so the stretch from 6 to 9 is reported and the triangle is not.
  const Case cases[] = {
      {"0 0 m 10 0 l 0 0 l", "0 0 m 10 0 l", false},
      {"0 0 m 10 10 l 0 0 l", "0 0 m 10 10 l", true},
      {"0 0 9 9 re 1 1 m 2 3 l 2 3 l 1 1 l h", "1 1 m 2 3 l 1 1 l h", true},
      {"0 0 m 1 2 3 4 5 5 c 3 4 1 2 0 0 c", "5 5 m 3 4 1 2 0 0 c", true},
      {"0 0 m 9 0 l 6 0 l 6 6 l h", "9 0 m 6 0 l", true},
      {kCircle, "", false},
  };
  for (const Case& c : cases) {
    const auto found = ParsePath(c.path).GetZeroAreaPath().value_or(CQX_Path::ZeroArea{CQX_Path()});
    EXPECT_EQ(PointsOf(found.path), PointsOf(ParsePath(c.parts))) << c.path;
    EXPECT_EQ(found.thin, c.thin) << c.path;
  }
  // 5.4 doubles to 10.8 and settles on 10.5, the middle of its pixel. The points are then already
  // transformed, so the matrix becomes the identity and applying it afterwards does not scale them
  // twice.
  CQX_AffineMatrix twice(2, 0, 0, 2, 0, 0);
  EXPECT_EQ(PointsOf(ParsePath("0 0 m 5.4 0 l 0 0 l").GetZeroAreaPath(&twice, true)->path),
            PointsOf(ParsePath("0.5 0.5 m 10.5 0.5 l")));
  EXPECT_TRUE(twice.IsIdentity());
}

TEST(Clipper, IntersectionAndDifferenceAddUpToTheWhole) {
  std::mt19937 random(1);
  const auto scribble = [&] {
    CQX_Path path;
    for (int i = 0; i < 8; ++i)
      EXPECT_TRUE(path.AppendPoint(random() % 1000 / 10.0f, random() % 1000 / 10.0f, i ? kPathLineTo : kPathMoveTo));
    return path;
  };
  CQX_GraphicsClipperImp clipper;
  for (uint32_t round = 0; round < 50; ++round) {
    const CQX_Path first = scribble();
    const CQX_Path second = scribble();
    CQX_Path whole, both, first_only, second_only;
    // A scribble may cross itself, so AreaOf cannot measure it directly. Subtracting an empty path
    // resolves it under the same fill mode and gives the area that the parts must add up to.
    clipper.CombinePaths(first, CQX_Path(), {.first_minus_second = &whole}, round % 3, 1);
    ASSERT_TRUE(clipper.CombinePaths(first, second, {&both, &first_only, &second_only}, round % 3, 1));
    EXPECT_NEAR(AreaOf(both) + AreaOf(first_only), AreaOf(whole), 0.01);

    VUZE_PathRef a, b, either;
    a.Emplace(first);
    b.Emplace(second);
    ASSERT_TRUE(clipper.UnitePaths(a, b, either, round % 3, 1));
    EXPECT_NEAR(AreaOf(whole) + AreaOf(second_only), AreaOf(*either), 0.01);
  }
}

TEST(Clipper, HonoursFillModesAndRefusesHugeCoordinates) {
  IQX_Graphics& clipper = CQX_GraphicsClipperImp::GetInstance();
  const VUZE_PathRef overlapping = Shared("0 0 2 2 re 1 1 2 2 re");
  VUZE_PathRef result;
  for (const uint32_t mode : {0u, kFillEvenOdd, kFillNonZero}) {
    // The two squares of area 4 share a unit square: 4 + 4 - 1 = 7 when it is filled, 6 when
    // even-odd leaves it out as covered twice. Mode 0 counts like non-zero.
    ASSERT_TRUE(clipper.IntersectPaths(overlapping, Shared("-9 -9 99 99 re"), result, mode, 1));
    EXPECT_EQ(AreaOf(*result), mode == kFillEvenOdd ? 6 : 7);
  }
  for (const char* bad : {"0 0 1e14 1 re", "0 0 nan 1 re", "1 1 c"}) {
    EXPECT_FALSE(clipper.IntersectPaths(overlapping, Shared(bad), result, 1, 1)) << bad;
    EXPECT_TRUE(result->IsEmpty());
  }
  EXPECT_TRUE(clipper.SubtractPaths(overlapping, {}, result, 1, 1));

  CQX_Path both, rest;
  // The square starts at 200, where the circle ends at 100. With nothing in common the call
  // answers false, yet the remainder is delivered, with the circle's curves intact.
  EXPECT_FALSE(clipper.CombinePaths(ParsePath(kCircle), ParsePath("200 0 1 1 re"), {&both, &rest}, 1, 1));
  EXPECT_EQ(PointsOf(rest), PointsOf(ParsePath(kCircle)));

  std::vector<VUZE_PathRef> tiles;
  clipper.SplitIntoTiles(Shared("0 0 m 4 0 l 0 4 l h"), tiles, 2);
  // Squares of side 2 divide the triangle's 4 by 4 box into four; the upper right one meets the
  // slanting side only at 2 2 and yields no tile.
  ASSERT_EQ(tiles.size(), 3u);
  EXPECT_EQ(tiles[1]->GetBoundingBox(), CQX_RectF(0, 2, 2, 4));
}

TEST(Clipper, CachesTheSecondPathByIdentity) {
  CQX_GraphicsClipperImp clipper;
  const VUZE_PathRef window = Shared("0 0 1 1 re");
  const auto area = [&] {
    VUZE_PathRef result;
    clipper.IntersectPaths(Shared("0 0 9 9 re"), window, result, 1, 1, true);
    return AreaOf(*result);
  };
  EXPECT_EQ(area(), 1);
  // Changes the path in place behind its reference, so its identity stays the same and the cached
  // form is still used. Code that alters a shared path has to call ClearCaches before the next
  // cached intersection.
  const_cast<CQX_Path&>(*window) = ParsePath("0 0 2 2 re");
  EXPECT_EQ(area(), 1);
  clipper.ClearCaches();
  EXPECT_EQ(area(), 4);
}

TEST(Clipper, RecordsMakeRepeatedConversionsLossless) {
  CQX_GraphicsClipperImp clipper;
  const CQX_Path all = ParsePath("-9 -9 99 99 re");
  const auto left_after_pass = [&](const CQX_Path& path) {
    CQX_Path result;
    clipper.CombinePaths(path, all, {&result}, 1, 1);
    return result.GetBoundingBox().left;
  };
  CQX_Path first;
  ASSERT_TRUE(clipper.CombinePaths(ParsePath("0.000275 0 1 1 re"), all, {&first}, 1, 1));
  const CQX_Path copy = first;
  // The records belong to the path object, not to its points. With them 0.00027 survives another
  // pass; the copy has none and slips a further step of 0.00001. Copying the records over and
  // releasing those of the first swaps the two outcomes.
  EXPECT_EQ(left_after_pass(first), 0.00027f);
  EXPECT_EQ(left_after_pass(copy), 0.00026f);
  clipper.CopyPointInfo(first, copy);
  clipper.ReleasePointInfo(first);
  EXPECT_EQ(left_after_pass(copy), 0.00027f);
  EXPECT_EQ(left_after_pass(first), 0.00026f);
}

TEST(Clipper, RestoresTheCurvesOfACutCircle) {
  CQX_GraphicsClipperImp clipper;
  VUZE_PathRef cut;
  ASSERT_TRUE(clipper.IntersectPaths(Shared(kCircle), Shared("-50 -200 400 400 re"), cut, 1, 1));
  clipper.RestoreCurves(cut);
  const auto points = cut->GetPoints();
  int curves = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!points[i].IsBezier())
      continue;
    // A curve is three points after the one it starts from, hence i - 1 here and the extra 2 added
    // to the index below.
    const PointF middle = QxBezierSplit(BezierOf(points.subspan(i - 1).first<4>()), 0.5).left[3];
    EXPECT_NEAR(std::hypot(middle.x, middle.y), 100, 0.2);
    ++curves;
    i += 2;
  }
  EXPECT_GE(curves, 4);
  EXPECT_LT(points.size(), 25u);
}

TEST(Bezier, FindsThePieceBetweenTwoPoints) {
  // The second has no closed form, its last three points being in line.
  for (const Bezier& curve :
       {Bezier{{{0, 0}, {10, 50}, {70, 60}, {90, 0}}}, Bezier{{{0, 0}, {0, 50}, {40, 50}, {90, 50}}}}) {
    // Covers t = 0.2 to 0.6, the first half of what is left after 0.2. Its ends are passed in
    // reverse below, so the piece found runs backwards and point i meets point 3 - i.
    const Bezier piece = QxBezierSplit(QxBezierSplit(curve, 0.2f).right, 0.5).left;
    const Bezier found = QxCurveSubSegment(curve, piece[3], piece[0]);
    for (int i = 0; i < 4; ++i)
      EXPECT_LT(std::hypot(found[i].x - piece[3 - i].x, found[i].y - piece[3 - i].y), 0.01);
  }
  const Bezier arch{{{0, 0}, {10, 50}, {70, 60}, {90, 0}}};
  EXPECT_NEAR(QxBezierInverter(arch).QxBezierInvert(QxBezierSplit(arch, 0.3f).left[3]).value_or(-1), 0.3, 1e-4);
}

}  // namespace
}  // namespace test
