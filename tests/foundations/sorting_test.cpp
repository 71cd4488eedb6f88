/*
 * Checks the pointer sorts, the searches in sorted lists, the point sort with companion arrays and
 * a plain sort of reals. The record functions are templates that reach their key by member name,
 * Area or Start, so small local structs are enough to drive them. Ranges are given as first and
 * last index, both inclusive. The searches need a list already in order, which is why the line
 * test sorts before it searches.
 */
#include "foundations/sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gcad/db/gcdb_object.h"

namespace {

struct Candidate {
  double Area = 0;
};

struct Segment {
  GcGePoint2d Start;
};

using Make_Areas = std::function<double(int i, int n)>;

struct Area_Case {
  std::string name;
  int count;
  Make_Areas area;
};

// Inputs that drove a first-record pivot n deep or a one-by-one insertion quadratic: sorted, reversed,
// all equal, a few distinct values, and one outlier that leaves nearly everything in one band.
TEST(Sort_Temp_Ids, Orders_Largest_First_Whatever_The_Input) {
  std::mt19937 random(7);
  std::vector<double> shuffled(100000);
  for (auto& a : shuffled) a = std::uniform_real_distribution<double>(0, 1e6)(random);
  const std::vector<Area_Case> cases = {
      {"ascending 25000", 25000, [](int i, int) { return i + 1.0; }},
      {"descending 100000", 100000, [](int i, int n) { return double(n - i); }},
      {"ascending 100000", 100000, [](int i, int) { return double(i); }},
      {"equal 100000", 100000, [](int, int) { return 5.0; }},
      {"equal 15000", 15000, [](int, int) { return 5.0; }},
      {"three values 100000", 100000, [](int i, int) { return double(i % 3); }},
      {"one outlier 100000", 100000, [](int i, int) { return i == 0 ? 1e12 : 1.0 + (i % 7); }},
      {"random 100000", 100000, [&](int i, int) { return shuffled[i]; }},
      {"12000 ascending", 12000, [](int i, int) { return double(i); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Owns the records while list holds bare pointers for the sort to reorder; a record's address
    // stays put as this vector grows.
    std::vector<std::unique_ptr<Candidate>> owned;
    std::vector<Candidate*> list;
    for (int i = 0; i < c.count; ++i) {
      owned.push_back(std::make_unique<Candidate>(Candidate{c.area(i, c.count)}));
      list.push_back(owned.back().get());
    }
    Sort_Temp_Ids(list);
    ASSERT_EQ(list.size(), owned.size());
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](auto* a, auto* b) { return a->Area > b->Area; }));
    // Every record once: pointers are moved, never copied or lost.
    std::vector<Candidate*> seen = list;
    // Sorting by address brings a repeated pointer next to its twin. With the size unchanged, no
    // repeat also means no record was lost.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  }
}

TEST(Sort_Temp_Ids, Quicksort_Of_A_Range_Leaves_The_Rest) {
  std::vector<Candidate> records = {{1}, {9}, {3}, {7}, {2}};
  std::vector<Candidate*> list;
  for (auto& r : records) list.push_back(&r);
  // Indexes 1 to 3 are sorted, 9 3 7 into 9 7 3; the 1 in front stays there although it is smaller
  // than what follows.
  Quicksort_Temp_Ids(list, 1, 3);
  std::vector<double> areas;
  for (auto* r : list) areas.push_back(r->Area);
  EXPECT_EQ(areas, (std::vector<double>{1, 9, 7, 3, 2}));
}

TEST(Sort_Temp_Ids, Insert_Position_In_A_Largest_First_List) {
  std::vector<Candidate> records = {{50}, {40}, {30}, {20}, {10}};
  std::vector<Candidate*> list;
  for (auto& r : records) list.push_back(&r);
  const struct {
    double area;
    std::ptrdiff_t position;
  } cases[] = {{60, 0}, {50, 0}, {45, 1}, {40, 2}, {35, 2}, {25, 3}, {15, 4}, {10, 5}, {5, 5}};
  // An equal area goes behind its match, 40 to position 2 and 10 to 5, except at the front, where
  // 50 gets 0. An upper bound of -1 goes with the empty list.
  for (const auto& c : cases) EXPECT_EQ(Insert_Position_By_Area(list, c.area, 0, 4), c.position) << c.area;
  std::vector<Candidate*> empty;
  EXPECT_EQ(Insert_Position_By_Area(empty, 3.0, 0, -1), 0);
}

TEST(Sort_Lines, By_Start_X_Or_Y_And_The_Coarse_Search) {
  std::vector<Segment> segments;
  // x falls as y rises, so sorting by y (last argument 1) and by x (0) give opposite orders.
  for (double v : {30.0, 0.0, 40.0, 10.0, 20.0}) segments.push_back({{100 - v, v}});
  std::vector<Segment*> list;
  for (auto& s : segments) list.push_back(&s);
  Sort_Lines_By_Start(list, 0, 4, 1);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->Start.y, 10.0 * i);
  const struct {
    double value;
    std::ptrdiff_t index;
  } cases[] = {{25, 3}, {100, 4}, {-5, 0}, {0, 0}, {40, 4}, {20, 2}, {15, 2}};
  // The search gives the first line whose y is not below the value, held to the last index: 25
  // finds 30 at index 3, and 100 gets index 4.
  for (const auto& c : cases) EXPECT_EQ(Find_Line_By_Y(list, c.value), c.index) << c.value;
  Sort_Lines_By_Start(list, 0, 4, 0);
  EXPECT_EQ(list.front()->Start.x, 60.0);
  EXPECT_EQ(Find_Line_By_X(list, 85), 3);
  std::vector<Segment*> two(list.begin(), list.begin() + 2);
  // With two lines even a value beyond both gives 0, not the last index.
  EXPECT_EQ(Find_Line_By_X(two, 1e9), 0);
  // Sorted and equal inputs of the frame search's size.
  std::vector<Segment> many(100000, Segment{{1, 1}});
  std::vector<Segment*> many_list;
  for (auto& s : many) many_list.push_back(&s);
  Sort_Lines_By_Start(many_list, 0, 99999, 0);
  EXPECT_EQ(many_list.size(), 100000u);
}

TEST(Sort_Points, Companions_Follow_Their_Points) {
  std::vector<GcGePoint2d> points = {{3, 0}, {1, 5}, {2, 9}, {0, 1}};
  std::vector<GcGePoint2d> second = {{30, 0}, {10, 0}, {20, 0}, {0, 0}};
  GcDbObjectIdArray none;
  Sort_Points_With_Tags(points, 0, 3, 0, second, none);
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(points[i].x, double(i));
    EXPECT_EQ(second[i].x, 10.0 * i);
  }
  EXPECT_TRUE(none.empty());
  auto stubs = std::vector<GcDbStub>(4);
  GcDbObjectIdArray ids;
  for (auto& s : stubs) ids.push_back(GcDbObjectId(&s));
  const GcDbObjectIdArray before = ids;
  // By y over the last three only: (1,5) (2,9) (3,0) become (3,0) (1,5) (2,9).
  Sort_Points_With_Tags(points, 1, 3, 1, second, ids);
  const double xs[] = {0, 3, 1, 2}, seconds[] = {0, 30, 10, 20};
  // The old index of the id now at each place. Index 0 keeps its point (0, 1) although (3, 0) has
  // a smaller y, because the range starts at 1.
  const std::size_t from[] = {0, 3, 1, 2};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(points[i].x, xs[i]);
    EXPECT_EQ(second[i].x, seconds[i]);
    EXPECT_EQ(ids[i], before[from[i]]);
  }
}

TEST(Bubble_Sort_Reals, Either_Direction) {
  std::vector<double> down = {1, 3, 2};
  // Direction 0 puts the largest first, 1 the smallest.
  Bubble_Sort_Reals(0, down);
  EXPECT_EQ(down, (std::vector<double>{3, 2, 1}));
  std::vector<double> up = {5, -1, 3, 3, 0};
  Bubble_Sort_Reals(1, up);
  EXPECT_EQ(up, (std::vector<double>{-1, 0, 3, 3, 5}));
}

}  // namespace
