// The runs of curve pixels down each column, their coverage-weighted centres
// and reach across, and the path of the curve through them.
#include <gtest/gtest.h>

#include <cmath>

#include "trace/Runs.h"

using trace::ColumnRuns;
using trace::FollowCurve;
using Coverage = std::vector<std::vector<float>>;  // rows of the region, top first

namespace {

ColumnRuns RunsOf(const Coverage& rows, bool bFirstOnly = false) {
  ColumnRuns runs(static_cast<int>(rows[0].size()), bFirstOnly);
  for (std::size_t y = 0; y < rows.size(); ++y) runs.Add(rows[y].data(), nullptr, static_cast<int>(y));
  runs.Finish();
  return runs;
}

// One column from its coverages top to bottom.
Coverage Column(const std::vector<float>& c) {
  Coverage rows;
  for (const float v : c) rows.push_back({v});
  return rows;
}

// A picture of curve pixels: '#' is 1, anything else 0.
Coverage Drawn(const std::vector<std::string>& rows) {
  Coverage c;
  for (const std::string& r : rows) {
    c.emplace_back();
    for (const char ch : r) c.back().push_back(ch == '#' ? 1.0f : 0.0f);
  }
  return c;
}

struct Span {
  int first, last;
  friend bool operator==(const Span&, const Span&) = default;
};

std::vector<Span> Spans(const ColumnRuns& runs, int x) {
  std::vector<Span> s;
  for (const trace::Run& r : runs.Column(x)) s.push_back({r.first, r.last});
  return s;
}

void PrintTo(const Span& s, std::ostream* os) { *os << s.first << ".." << s.last; }

}  // namespace

// Coverage 0.5 and more is the run; the fringe beyond it (more than 0.05)
// counts in its weight and centre, above as below.
TEST(ColumnRuns, ARunAndItsFringe) {
  const struct {
    const char* name;
    std::vector<float> coverage;
    int first, last;
    double weight, moment;  // the centre is moment / weight
  } cases[] = {
      {"whole pixels", {0, 1, 1, 1, 0}, 1, 3, 3, 1 + 2 + 3},
      {"fringe both sides", {0, 0.2f, 1, 1, 0.6f, 0.1f, 0}, 2, 4, 2.9, 0.2 * 1 + 2 + 3 + 0.6 * 4 + 0.1 * 5},
      {"two rows of fringe above", {0.2f, 0.3f, 1, 0}, 2, 2, 1.5, 0.3 + 2},
      {"at the fringe's limit", {0.05f, 1, 0.05f}, 1, 1, 1, 1},
      {"fringe cut off by paper", {0.3f, 0, 1, 0}, 2, 2, 1, 2},
      {"half is a curve pixel", {0, 0.5f, 0.49f, 0}, 1, 1, 0.99, 0.5 + 0.49 * 2},
      {"open at the bottom", {0, 0, 0.7f, 1}, 2, 3, 1.7, 0.7 * 2 + 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ColumnRuns runs = RunsOf(Column(c.coverage));
    ASSERT_EQ(runs.Column(0).size(), 1u);
    const trace::Run& r = runs.Column(0)[0];
    EXPECT_EQ(r.first, c.first);
    EXPECT_EQ(r.last, c.last);
    EXPECT_NEAR(r.weight, c.weight, 1e-6);
    EXPECT_NEAR(r.centre, c.moment / c.weight, 1e-6);
  }
  EXPECT_TRUE(RunsOf(Column({0, 0.3f, 0.49f, 0})).Column(0).empty());  // fringe alone
}

// A streak of paper across a wide stroke does not split it: gaps of two rows,
// or of an eighth of the two runs' lengths, join them.
TEST(ColumnRuns, NarrowGapsJoinRuns) {
  auto column = [](int firstLength, int gap, int secondLength) {
    std::vector<float> c(1, 0.0f);
    c.insert(c.end(), static_cast<std::size_t>(firstLength), 1.0f);
    c.insert(c.end(), static_cast<std::size_t>(gap), 0.0f);
    c.insert(c.end(), static_cast<std::size_t>(secondLength), 1.0f);
    c.push_back(0.0f);
    return Column(c);
  };
  const struct {
    int first, gap, second;
    std::vector<Span> expected;
  } cases[] = {
      {2, 2, 2, {{1, 6}}},
      {2, 3, 2, {{1, 2}, {6, 7}}},
      {20, 4, 20, {{1, 44}}},        // (19 + 19) / 8 = 4
      {20, 5, 20, {{1, 20}, {26, 45}}},
      {30, 5, 12, {{1, 47}}},        // (29 + 11) / 8 = 5
  };
  for (const auto& c : cases) {
    const ColumnRuns runs = RunsOf(column(c.first, c.gap, c.second));
    EXPECT_EQ(Spans(runs, 0), c.expected) << c.first << " " << c.gap << " " << c.second;
  }
  // Joined, the centre and the reach across are those of both runs, the gap's
  // rows reaching nowhere.
  const ColumnRuns joined = RunsOf(column(2, 2, 2));
  const trace::Run& r = joined.Column(0)[0];
  EXPECT_DOUBLE_EQ(r.centre, (1 + 2 + 5 + 6) / 4.0);
  EXPECT_DOUBLE_EQ(r.weight, 4.0);
  EXPECT_EQ(r.across, (std::vector<std::uint16_t>{1, 1, 0, 0, 1, 1}));
  // The first run alone, nothing joined, when only the first is wanted.
  const ColumnRuns first = RunsOf(column(2, 1, 2), true);
  EXPECT_EQ(Spans(first, 0), (std::vector<Span>{{1, 2}}));
}

// How far the curve reaches left and right of each of a run's pixels: the
// nearer side, the pixel itself included.
TEST(ColumnRuns, TheReachAcrossIsTheNearerSide) {
  const ColumnRuns runs = RunsOf(Drawn({
      "........",
      ".#####.#",
      "..###...",
      "........",
  }));
  const std::vector<std::vector<std::uint16_t>> expected = {{}, {1}, {2, 1}, {3, 2}, {2, 1}, {1}, {}, {1}};
  for (int x = 0; x < 8; ++x) {
    ASSERT_EQ(runs.Column(x).size(), expected[static_cast<std::size_t>(x)].empty() ? 0u : 1u) << x;
    if (!runs.Column(x).empty()) {
      EXPECT_EQ(runs.Column(x)[0].across, expected[static_cast<std::size_t>(x)]) << x;
    }
  }
  // Across segments of columns: a row of ink from column 20 to 45 of 70.
  Coverage wide(2, std::vector<float>(70, 0.0f));
  for (int x = 20; x <= 45; ++x) wide[0][static_cast<std::size_t>(x)] = 1.0f;
  const ColumnRuns w = RunsOf(wide);
  for (const int x : {20, 31, 32, 33, 45})
    EXPECT_EQ(w.Column(x)[0].across, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(std::min(x - 19, 46 - x))}))
        << x;
}

// Segments flagged quiet are paper: their coverage is not read, and runs
// open in them end.
TEST(ColumnRuns, QuietSegmentsArePaper) {
  constexpr int kWidth = 40;  // a segment of 32 columns and one of 8
  ColumnRuns runs(kWidth, false);
  std::vector<float> row(kWidth, 1.0f);  // what a quiet segment holds is never read
  std::vector<std::uint8_t> quiet = {1, 0};
  std::fill(row.begin() + 32, row.end(), 0.0f);
  row[35] = 1.0f;
  runs.Add(row.data(), quiet.data(), 0);
  std::fill(row.begin(), row.end(), 1.0f);
  quiet = {1, 1};  // row 1: all paper, whatever its values say
  runs.Add(row.data(), quiet.data(), 1);
  quiet = {0, 0};
  std::fill(row.begin(), row.end(), 0.0f);
  row[3] = 1.0f;
  runs.Add(row.data(), quiet.data(), 2);
  runs.Finish();
  for (int x = 0; x < kWidth; ++x) {
    const std::vector<Span> expected = x == 35 ? std::vector<Span>{{0, 0}}
                                      : x == 3 ? std::vector<Span>{{2, 2}}
                                               : std::vector<Span>{};
    EXPECT_EQ(Spans(runs, x), expected) << x;
  }
  ASSERT_EQ(runs.Column(35).size(), 1u);
  EXPECT_EQ(runs.Column(35)[0].across, std::vector<std::uint16_t>{1});
}

// With only the first run wanted, a column is done once its first run ends,
// and the whole region when every column is.
TEST(ColumnRuns, DoneWhenEveryColumnHasItsFirstRun) {
  const Coverage rows = Drawn({
      "#..",
      ".#.",
      "..#",
      "#..",
      "...",
  });
  ColumnRuns first(3, true), all(3, false);
  std::vector<bool> done;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    first.Add(rows[y].data(), nullptr, static_cast<int>(y));
    all.Add(rows[y].data(), nullptr, static_cast<int>(y));
    done.push_back(first.Done());
    EXPECT_FALSE(all.Done());
  }
  // Column 2's run ends with row 3.
  EXPECT_EQ(done, (std::vector<bool>{false, false, false, true, true}));
  first.Finish();
  EXPECT_EQ(Spans(first, 0), (std::vector<Span>{{0, 0}}));  // not the second
}

// Specks and noise: a column keeps its eight heaviest runs, top to bottom.
TEST(ColumnRuns, TheEightHeaviestRunsOfAColumn) {
  const int lengths[] = {3, 1, 3, 3, 2, 3, 3, 3, 3, 3};
  std::vector<float> c;
  std::vector<Span> expected;
  for (const int n : lengths) {
    c.insert(c.end(), 3, 0.0f);  // gaps too wide to join
    const int first = static_cast<int>(c.size());
    c.insert(c.end(), static_cast<std::size_t>(n), 1.0f);
    if (n == 3) expected.push_back({first, first + 2});
  }
  EXPECT_EQ(Spans(RunsOf(Column(c)), 0), expected);
}

// The path of the curve: the run of each column that continues it with the
// least jump, columns left out where every run lies far off it.
TEST(FollowCurve, TheRunsThatContinueTheCurve) {
  const struct {
    const char* name;
    std::vector<std::string> picture;
    std::vector<int> expected;  // the run of each column, -1: none
  } cases[] = {
      // 5 rows off: a jump of 3 each way (runs of one row reach 2).
      {"a speck above the curve",
       {"....##....",
        "..........",
        "..........",
        "..........",
        "..........",
        "##########"},
       {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
      {"two lines: the upper",
       {"######",
        "......",
        "......",
        "......",
        "######"},
       {0, 0, 0, 0, 0, 0}},
      {"text above the curve",
       {"...###....",
        "...###....",
        "...###....",
        "...###....",
        "...###....",
        "...###....",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "##########"},
       {0, 0, 0, 1, 1, 1, 0, 0, 0, 0}},
      {"empty columns at the ends",
       {"..........",
        "..######..",
        ".........."},
       {-1, -1, 0, 0, 0, 0, 0, 0, -1, -1}},
  };
  for (const auto& c : cases) EXPECT_EQ(FollowCurve(RunsOf(Drawn(c.picture))), c.expected) << c.name;
  EXPECT_EQ(FollowCurve(RunsOf(Drawn({"....", "...."}))), (std::vector<int>{-1, -1, -1, -1}));
}

// A column whose only run lies far off the curve is left out (a jump there
// and back of 8 pixels or more costs as much as leaving it out); a near one
// is taken.
TEST(FollowCurve, FarRunsAreLeftOutNearOnesTaken) {
  for (const int speck : {2, 5, 6, 7, 30}) {
    Coverage rows(60, std::vector<float>(9, 0.0f));
    for (int x = 0; x < 9; ++x)
      if (x != 4) rows[20][static_cast<std::size_t>(x)] = 1.0f;
    rows[static_cast<std::size_t>(20 + speck)][4] = 1.0f;
    // Each way the jump is the distance less 2 (runs of one row reach 2):
    // taken when 2 (speck - 2) is below 8.
    const int expected = speck < 6 ? 0 : -1;
    EXPECT_EQ(FollowCurve(RunsOf(rows))[4], expected) << speck;
  }
}

// A steep stroke makes long runs whose centres lie far apart: they reach
// each other, and the path keeps to them rather than to a speck near the
// centre of one.
TEST(FollowCurve, SteepStrokesReachAcrossTheirRuns) {
  Coverage rows(70, std::vector<float>(3, 0.0f));
  for (int y = 0; y <= 20; ++y) rows[static_cast<std::size_t>(y)][0] = 1.0f;
  rows[8][1] = 1.0f;  // the speck, beside the first run's centre
  for (int y = 21; y <= 40; ++y) rows[static_cast<std::size_t>(y)][1] = 1.0f;
  for (int y = 41; y <= 60; ++y) rows[static_cast<std::size_t>(y)][2] = 1.0f;
  EXPECT_EQ(FollowCurve(RunsOf(rows)), (std::vector<int>{0, 1, 0}));
}
