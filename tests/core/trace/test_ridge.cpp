// The centre line of a stroke: narrow strokes at their runs' weighted centres,
// wide ones half a stroke below a peak's top and above a trough's bottom, and
// elsewhere along the rows farthest from the paper.
#include <gtest/gtest.h>

#include "trace/Ridge.h"

using trace::ColumnRuns;

namespace {

struct Stroke {
  int width, height;
  std::vector<std::vector<float>> rows;  // coverage, top first
  Stroke(int w, int h) : width(w), height(h), rows(static_cast<std::size_t>(h), std::vector<float>(static_cast<std::size_t>(w), 0.0f)) {}
  // Coverage c down column x from row first to row last.
  void Down(int x, int first, int last, float c = 1.0f) {
    for (int y = first; y <= last; ++y) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  }
  void Across(int y, int first, int last, float c = 1.0f) {
    for (int x = first; x <= last; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = c;
  }
  // The centres with the first run of every column chosen but those given.
  std::vector<double> Centres(const std::vector<int>& unchosen = {}) const {
    ColumnRuns runs(width, false);
    for (int y = 0; y < height; ++y) runs.Add(rows[static_cast<std::size_t>(y)].data(), nullptr, y);
    runs.Finish();
    std::vector<int> chosen(static_cast<std::size_t>(width), -1);
    for (int x = 0; x < width; ++x)
      if (!runs.Column(x).empty()) chosen[static_cast<std::size_t>(x)] = 0;
    for (const int x : unchosen) chosen[static_cast<std::size_t>(x)] = -1;
    return trace::StrokeCentres(runs, chosen);
  }
};

}  // namespace

// Strokes up to 6 pixels thick: the coverage-weighted centre, fringe and all.
TEST(StrokeCentres, NarrowStrokesAtTheirWeightedCentres) {
  Stroke thin(20, 30);
  for (int x = 0; x < 20; ++x) thin.Down(x, 9, 9, 0.25f), thin.Down(x, 10, 12), thin.Down(x, 13, 13, 0.75f);
  // (0.25 * 9 + 10 + 11 + 12 + 0.75 * 13) / 4, not the middle of rows 10 .. 13.
  EXPECT_EQ(thin.Centres(), std::vector<double>(20, 11.25));

  Stroke six(20, 30);
  for (int x = 0; x < 20; ++x) six.Down(x, 10, 15), six.Down(x, 16, 16, 0.25f);
  EXPECT_EQ(six.Centres(), std::vector<double>(20, (75 + 0.25 * 16) / 6.25));
}

// A wide stroke running flat: the middle of each run, its fringe left out.
TEST(StrokeCentres, AWideFlatStrokeAtItsMiddle) {
  Stroke flat(40, 50);
  for (int x = 0; x < 40; ++x) flat.Down(x, 20, 28), flat.Down(x, 29, 29, 0.25f);
  std::vector<double> expected(40, 24.0);
  // Columns not chosen: 0, and left out of the stroke's width.
  flat.Down(5, 0, 40);
  expected[5] = 0;
  EXPECT_EQ(flat.Centres({5}), expected);
}

// A stroke 9 thick (rows 30 .. 38) with a peak at column 30: the peak's run
// is longer than the stroke, its centre half a stroke (4) below its top. The
// stroke swells to 21 rows in the outer 35 columns: its width is that of its
// thinnest fifth, where it runs flat.
TEST(StrokeCentres, APeakHalfAStrokeBelowItsTop) {
  Stroke s(60, 60);
  for (int x = 0; x < 60; ++x) s.Down(x, 30, x < 18 || x >= 43 ? 50 : 38);
  s.Down(30, 22, 34), s.Down(30, 35, 38, 0.0f);
  for (const int x : {29, 31}) s.Down(x, 25, 36), s.Down(x, 37, 38, 0.0f);
  for (const int x : {28, 32}) s.Down(x, 28, 38);
  const std::vector<double> c = s.Centres();
  EXPECT_EQ(c[30], 22 + 4);  // the run's middle would be 28
  // Beside it, the lowest bottom around: a trough's rule, half a stroke above it.
  EXPECT_EQ(c[28], 38 - 4);
  EXPECT_EQ(c[32], 38 - 4);
  // Neither: the ridge. Down column 29 (rows 25 .. 36), the distance to the
  // paper above, below and across is 1 to 2 in rows 25 .. 29 (ink in columns
  // 29 .. 31 and 28 .. 32 only), then 6, 6, 5, 4, 3 in rows 30 .. 34 and 1 in
  // rows 35 .. 36: rows 30 and 31.
  EXPECT_EQ(c[29], 30.5);
  EXPECT_EQ(c[31], 30.5);
  // Far from it, flat: the middle.
  EXPECT_EQ(c[22], 34);
  EXPECT_EQ(c[5], 40);
  EXPECT_EQ(c[50], 40);
}

// The same upside down: a trough's centre half a stroke above its bottom.
TEST(StrokeCentres, ATroughHalfAStrokeAboveItsBottom) {
  Stroke s(60, 60);
  for (int x = 0; x < 60; ++x) s.Down(x, 30, 38);
  s.Down(30, 30, 33, 0.0f), s.Down(30, 34, 46);
  for (const int x : {29, 31}) s.Down(x, 30, 31, 0.0f), s.Down(x, 32, 43);
  for (const int x : {28, 32}) s.Down(x, 30, 40);
  const std::vector<double> c = s.Centres();
  EXPECT_EQ(c[30], 46 - 4);
  EXPECT_EQ(c[28], 30 + 4);  // the highest top around: a peak's rule
  EXPECT_EQ(c[32], 30 + 4);
  EXPECT_EQ(c[5], 34);
}

// Neither a peak nor a trough: the rows farthest from the paper up, down, left
// and right. A bar 8 thick (rows 10 .. 17) with a leg 3 wide below it
// (columns 29 .. 31, rows 18 .. 33); a bump above the bar at column 27 and a
// hair below it at column 33 make column 30 neither. Down column 30 (rows
// 10 .. 33) the paper lies 1 .. 8 rows above in the bar, and at most 2
// columns aside in the leg: row 17, where the run's middle is 21.5.
TEST(StrokeCentres, ElsewhereTheRidge) {
  Stroke s(60, 40);
  for (int x = 0; x < 60; ++x) s.Down(x, 10, 17);
  for (int x = 29; x <= 31; ++x) s.Down(x, 18, 33);
  s.Down(27, 8, 9);
  s.Down(33, 18, 35);
  EXPECT_EQ(s.Centres()[30], 17);
}
