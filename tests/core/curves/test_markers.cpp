// Markers only (a scatter): blobs of one pen that stand apart, their
// centres joined in x order; letters, which stand close together in words
// or stack in a column of labels, are no markers.
#include "CurvesTestUtil.h"

using namespace curves_test;

namespace {

double Wave(double x) { return 100 - 60 * std::sin(x / 70); }

// Small discs far apart: a gap between two costs the path finder more than a
// disc gains it.
Drawing Scatter() {
  Drawing d(420, 200);
  for (double x = 20; x <= 400; x += 38) d.Disc(x, Wave(x), 2.5, drawing::Rgb(20, 120, 60));
  return d;
}

}  // namespace

TEST(CurvesMarkers, MarkersFarApartAreOneCurveTheirCentresJoined) {
  const Drawing d = Scatter();
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_LE(f.curves[0].first, 18);
  EXPECT_GE(f.curves[0].last, 402);
  // Between the markers the straight line from centre to centre.
  const auto joined = [](double x) {
    const double a = 20 + 38 * std::floor((x - 20) / 38), b = a + 38;
    return Wave(a) + (Wave(b) - Wave(a)) * (x - a) / 38;
  };
  const Traced t = Trace(d, f, 0);
  EXPECT_GE(Right(t, joined, 20, 400), 0.95);
  // From the first centre to the last: no column of the markers' ends
  // outside them is left without a value.
  EXPECT_EQ(t.origin, 20);
  EXPECT_EQ(t.rows.size(), 381u);
  // Joined, markers are a curve, yet an uncertain one.
  EXPECT_FALSE(curves::Uncertain(f, 0).empty());
}

TEST(CurvesMarkers, LettersAreNoMarkers) {
  // A column of labels (blobs stacked over the same columns) and rows of
  // them (three at a time at one height), each letter standing alone.
  Drawing column(420, 200);
  for (int k = 0; k < 8; ++k) column.Disc(12 + (k % 2), 20 + 22 * k, 3, drawing::kBlack);
  for (int k = 0; k < 3; ++k) column.Disc(150 + 120 * k, 60 + 50 * k, 3, drawing::kBlack);
  EXPECT_TRUE(Find(column).curves.empty());
  Drawing rows(420, 200);
  for (int k = 0; k < 12; ++k) rows.Disc(30 + 32 * k, k / 3 % 2 ? 150 : 190, 3, drawing::kBlack);
  EXPECT_TRUE(Find(rows).curves.empty());
  // Words across the picture at heights that change, their letters close
  // together at tops and bottoms of their own.
  Drawing words(840, 200);
  for (int w = 0; w < 6; ++w)
    for (int k = 0; k < 3; ++k) words.Disc(30 + 140 * w + 8 * k, 40 + 25 * w + (k == 1 ? 2 : -k), 3, drawing::kBlack);
  EXPECT_TRUE(Find(words).curves.empty());
}

TEST(CurvesMarkers, ShortDashesJoinedByThePathAreNoMarkers) {
  // Dashes about as long as wide pass for markers, yet the path through
  // them reaches across them all: one curve, traced as a stroke.
  Drawing d(420, 200);
  d.Curve(Wave, 20, 400, 5, drawing::Rgb(20, 120, 60), 3, 12);
  const curves::Found f = Find(d);
  ASSERT_EQ(f.curves.size(), 1u);
  EXPECT_TRUE(curves::Uncertain(f, 0).empty());
  EXPECT_GE(Right(Trace(d, f, 0), Wave, 25, 395), 0.95);
}

TEST(CurvesMarkers, BlobsOnOtherStrokesAreNoMarkers) {
  // Specks of another colour on wide ruled lines (a pattern on them, where
  // two lines of colour meet) do not stand on paper.
  Drawing d(420, 200);
  for (int k = 0; k < 5; ++k) d.Box(0, 28 + 36 * k, 419, 36 + 36 * k, drawing::Rgb(90, 90, 90));
  for (int k = 0; k < 11; ++k) d.Disc(20 + 38 * k, 32 + 36 * ((3 * k) % 5), 2, drawing::Rgb(230, 40, 40));
  EXPECT_TRUE(Find(d).curves.empty());
}
