// The clip planner on one axis at a time: which destination cells survive the destination's
// clip and the source's bounds, and which source cell each of them reads (stretched, shrunk,
// mirrored). The stepper that the copy loops use must agree with the planner cell for cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/blit_plan.h"
#include "tests/support/case_name.h"

namespace {

using nl::raster::AxisMap;
using nl::raster::AxisStepper;
using nl::raster::BlitPlan;
using nl::raster::Box;

struct AxisCase {
  const char* name;
  AxisMap map;
  int clipBegin, clipEnd;    // destination cells that may be drawn
  int boundBegin, boundEnd;  // source cells that exist
  bool drawn;
  int dstBegin, dstEnd;      // surviving destination cells
  std::vector<int> sources;  // the source cell of each of them
};

void PrintTo(const AxisCase& c, std::ostream* os) {
  *os << c.name;
}

class PlanAxis : public ::testing::TestWithParam<AxisCase> {};

// The case's map on x, a one-cell identity on y: the plan's x axis is the case.
TEST_P(PlanAxis, KeepsTheCellsInsideBothRectanglesAndMapsEachToItsSource) {
  const AxisCase& c = GetParam();
  BlitPlan plan;
  const bool drawn =
      nl::raster::PlanBlit(c.map, AxisMap{0, 1, 0, 1, false}, Box{c.clipBegin, 0, c.clipEnd, 1},
                           Box{c.boundBegin, 0, c.boundEnd, 1}, plan);
  ASSERT_EQ(drawn, c.drawn);
  if (!drawn) return;
  EXPECT_EQ(plan.dst.left, c.dstBegin);
  EXPECT_EQ(plan.dst.right, c.dstEnd);
  std::vector<int> sources;
  for (int d = plan.dst.left; d < plan.dst.right; ++d) sources.push_back(plan.x.SourceAt(d));
  EXPECT_EQ(sources, c.sources);
  EXPECT_EQ(plan.SourceLeft(), c.sources.front());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlanAxis,
    ::testing::Values(
        AxisCase{"InsideIsUntouched", {2, 3, 0, 3, false}, 0, 10, 0, 3, true, 2, 5, {0, 1, 2}},
        AxisCase{"CutAtTheClipsNearEdge", {-2, 5, 0, 5, false}, 0, 10, 0, 5, true, 0, 3, {2, 3, 4}},
        AxisCase{"CutAtTheClipsFarEdge", {8, 4, 0, 4, false}, 0, 10, 0, 4, true, 8, 10, {0, 1}},
        AxisCase{"SourceBeforeItsBounds", {0, 4, -1, 4, false}, 0, 10, 0, 4, true, 1, 4, {0, 1, 2}},
        AxisCase{"SourceAfterItsBounds", {0, 4, 2, 4, false}, 0, 10, 0, 4, true, 0, 2, {2, 3}},
        AxisCase{"StretchedTwiceCut", {0, 6, 0, 3, false}, 0, 4, 0, 3, true, 0, 4, {0, 0, 1, 1}},
        AxisCase{
            "ShrunkByHalfTakesCellCentres", {0, 2, 0, 4, false}, 0, 10, 0, 4, true, 0, 2, {1, 3}},
        AxisCase{
            "MirroredCutAtTheNearEdge", {-1, 4, 0, 4, true}, 0, 10, 0, 4, true, 0, 3, {2, 1, 0}},
        AxisCase{
            "MirroredSourceBeforeItsBounds", {0, 4, -2, 4, true}, 0, 10, 0, 4, true, 0, 2, {1, 0}},
        AxisCase{"MirroredAndStretched", {0, 4, 0, 2, true}, 0, 10, 0, 2, true, 0, 4, {1, 1, 0, 0}},
        AxisCase{"WhollyPastTheClip", {10, 3, 0, 3, false}, 0, 10, 0, 3, false, 0, 0, {}},
        AxisCase{"EndsAtTheClipsNearEdge", {-3, 3, 0, 3, false}, 0, 10, 0, 3, false, 0, 0, {}},
        AxisCase{"SourceWhollyOutsideItsBounds", {0, 3, 5, 3, false}, 0, 10, 0, 3, false, 0, 0, {}},
        AxisCase{"EmptyDestination", {0, 0, 0, 3, false}, 0, 10, 0, 3, false, 0, 0, {}},
        AxisCase{"EmptySource", {0, 3, 0, 0, false}, 0, 10, 0, 3, false, 0, 0, {}},
        AxisCase{"EmptyClip", {0, 3, 0, 3, false}, 4, 4, 0, 3, false, 0, 0, {}}),
    nl::test::CaseName{});

TEST(PlanBlit, CutsBothAxes) {
  BlitPlan plan;
  ASSERT_TRUE(nl::raster::PlanBlit(AxisMap{-1, 3, 0, 3, false}, AxisMap{2, 3, 0, 3, false},
                                   Box{0, 0, 4, 4}, Box{0, 0, 3, 3}, plan));
  EXPECT_EQ(plan.dst.left, 0);
  EXPECT_EQ(plan.dst.top, 2);
  EXPECT_EQ(plan.dst.right, 2);
  EXPECT_EQ(plan.dst.bottom, 4);
  EXPECT_EQ(plan.SourceLeft(), 1);
  EXPECT_EQ(plan.SourceTop(), 0);
  EXPECT_TRUE(plan.Identity());
}

TEST(PlanBlit, NothingLeftOnEitherAxisDrawsNothing) {
  BlitPlan plan;
  EXPECT_FALSE(nl::raster::PlanBlit(AxisMap{0, 3, 0, 3, false}, AxisMap{5, 3, 0, 3, false},
                                    Box{0, 0, 4, 4}, Box{0, 0, 3, 3}, plan));
}

// The stepper walks without a division per cell; it must land where the planner does, for
// every scale up and down, mirrored or not, from every starting cell.
TEST(AxisStepper, AgreesWithTheMapOnEveryCell) {
  for (int dstLength = 1; dstLength <= 24; ++dstLength) {
    for (int srcLength = 1; srcLength <= 24; ++srcLength) {
      for (const bool mirror : {false, true}) {
        const AxisMap map{-3, dstLength, 5, srcLength, mirror};
        for (int first = map.dstBegin; first < map.dstBegin + dstLength; ++first) {
          AxisStepper step(map, first);
          for (int d = first; d < map.dstBegin + dstLength; ++d, step.Next()) {
            ASSERT_EQ(step.Source(), map.SourceAt(d))
                << dstLength << " cells from " << srcLength << (mirror ? " mirrored" : "")
                << ", first " << first << ", cell " << d;
          }
        }
      }
    }
  }
}

TEST(Box, IntersectionAndContainment) {
  const Box a{0, 0, 4, 3}, b{2, 1, 6, 5};
  const Box both = Box::Intersect(a, b);
  EXPECT_EQ(both.left, 2);
  EXPECT_EQ(both.top, 1);
  EXPECT_EQ(both.right, 4);
  EXPECT_EQ(both.bottom, 3);
  EXPECT_TRUE(a.Contains(both));
  EXPECT_FALSE(a.Contains(b));
  EXPECT_TRUE(Box::Intersect(a, Box{4, 0, 8, 3}).Empty()) << "touching edges share no cell";
}

TEST(WithinLimits, RefusesCoordinatesThatCouldOverflow) {
  EXPECT_TRUE(nl::raster::WithinLimits(
      Box{-nl::raster::kCoordinateLimit, 0, nl::raster::kCoordinateLimit, 1}));
  EXPECT_FALSE(nl::raster::WithinLimits(Box{0, 0, nl::raster::kCoordinateLimit + 1, 1}));
  EXPECT_FALSE(nl::raster::WithinLimits(-(1LL << 31)));
}

}  // namespace
