// The rows kept between the trace's two passes: every row comes back as it
// went in, whatever its pieces hold; the store gives up beyond its budget;
// and the trace that reads the kept rows is the trace that reads the picture
// again.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "TracePicture.h"
#include "core/TraceOptions.h"
#include "trace/RowStore.h"

using trace::RowStore;
using Row = std::vector<std::uint32_t>;

namespace {

constexpr std::uint32_t kPaper = 0xF4F8FA, kInk = 0x2A6AC8;

// Stores the rows and reads each back, the last first, into a buffer full of
// another colour, so that a pixel not written shows.
std::vector<Row> RoundTrip(int width, const std::vector<Row>& rows) {
  RowStore store(width, static_cast<int>(rows.size()), std::size_t{1} << 30);
  for (const Row& r : rows) store.Add(r.data());
  EXPECT_TRUE(store.Complete());
  std::vector<Row> out(rows.size());
  for (std::size_t y = rows.size(); y-- > 0;) {
    out[y].assign(static_cast<std::size_t>(width), 0xDEADBEEF);
    store.Row(static_cast<int>(y), out[y].data());
  }
  return out;
}

// The rows as the store gives them back: the colour without the top byte.
std::vector<Row> Colours(std::vector<Row> rows) {
  for (Row& r : rows)
    for (std::uint32_t& p : r) p &= 0xFFFFFF;
  return rows;
}

}  // namespace

TEST(RowStore, GivesEveryRowBackAsItWentIn) {
  std::mt19937 random(11);
  // Whole pieces of 32 pixels, a short last piece, and pieces shorter than
  // the 4 pixels compared at once.
  for (const int width : {1, 3, 7, 31, 32, 33, 40, 64, 65, 100, 433}) {
    SCOPED_TRACE(width);
    const std::size_t w = static_cast<std::size_t>(width);
    std::vector<Row> rows;
    rows.push_back(Row(w, kPaper));
    // One colour, the top byte varying: still one colour.
    rows.push_back(Row(w, kPaper));
    for (std::size_t x = 0; x < w; ++x) rows.back()[x] |= static_cast<std::uint32_t>(x % 7) << 24;
    // One pixel off the paper at every place of a piece in turn: first, inside,
    // the last of a whole piece, the last of the short piece.
    for (std::size_t x = 0; x < w; ++x) {
      rows.push_back(Row(w, kPaper));
      rows.back()[x] = kInk;
    }
    // Runs of one colour across the ends of pieces, and noise.
    Row runs(w);
    for (std::size_t x = 0; x < w; ++x) runs[x] = (x / 20) % 2 ? kInk : kPaper;
    rows.push_back(runs);
    Row noise(w);
    for (std::uint32_t& p : noise) p = static_cast<std::uint32_t>(random());
    rows.push_back(noise);
    // The same colour in every pixel but the top byte of one.
    rows.push_back(Row(w, kInk));
    rows.back()[w - 1] |= 0x01000000;
    EXPECT_EQ(RoundTrip(width, rows), Colours(rows));
  }
}

// The budget in 32-bit words: a piece of one colour takes one, any other
// piece one and then its pixels.
TEST(RowStore, KeepsTheRowsPastItsBudgetAsTheyAre) {
  // 39 pixels: a piece of 32 and one of 7.
  const Row paper(39, kPaper);
  Row offInShortPiece = paper, offInWholePiece = paper;
  offInShortPiece[38] = kInk;  // 1 + (1 + 7) words
  offInWholePiece[0] = kInk;   // (1 + 32) + 1 words
  Row topBytes = paper;
  for (std::size_t x = 0; x < topBytes.size(); ++x) topBytes[x] |= static_cast<std::uint32_t>(x) << 24;  // 2 words
  const std::vector<Row> rows = {paper, offInShortPiece, offInWholePiece, topBytes};
  const std::size_t words = 2 + 9 + 34 + 2;
  {
    RowStore store(39, 4, words);
    for (std::size_t y = 0; y < rows.size(); ++y) {
      EXPECT_FALSE(store.Complete()) << y << " rows";
      store.Add(rows[y].data());
    }
    EXPECT_TRUE(store.Complete());
    Row out(39);
    store.Row(2, out.data());
    EXPECT_EQ(out, offInWholePiece);
  }
  // One word short: the rows from the one that does not fit are kept as
  // they are, and every row still comes back as it went in.
  RowStore store(39, 4, words - 1);
  for (const Row& r : rows) store.Add(r.data());
  EXPECT_TRUE(store.Complete());
  for (std::size_t y = 0; y < rows.size(); ++y) {
    Row out(39);
    store.Row(static_cast<int>(y), out.data());
    EXPECT_EQ(out, Colours({rows[y]})[0]) << y;
  }
}

// A paper whose pixels carry any top byte is still runs of one colour: kept
// within a budget of one word a piece, for a picture whose rows kept as they
// are would be more than the store takes (so that a piece not seen as one
// colour shows as the store giving up). The width leaves a last piece of 3
// pixels. A piece kept as it is takes 33 words: the budget runs out in the
// first 4% of the rows, and the rest are more than the store takes plain.
TEST(RowStore, KeepsAPaperOfAnyTopByteAsRuns) {
  constexpr int kWidth = (1 << 16) + 3;
  const int height = static_cast<int>(RowStore::kMaxPlainBytes / (3 * std::size_t{kWidth}) * 9 / 8);
  const std::size_t pieces = (kWidth + 31) / 32;
  RowStore store(kWidth, height, pieces * static_cast<std::size_t>(height));
  Row row(kWidth);
  for (std::size_t x = 0; x < row.size(); ++x) row[x] = kPaper | static_cast<std::uint32_t>(x * 37) << 24;
  for (int y = 0; y < height; ++y) store.Add(row.data());
  ASSERT_TRUE(store.Complete());
  Row out(kWidth);
  store.Row(height - 1, out.data());
  EXPECT_EQ(out, Row(kWidth, kPaper));
}

namespace {

// A chart: a frame around the middle half of the picture, grid lines across,
// and a wavy curve three pixels thick with lighter edges, crossing the pieces
// of 32 pixels that the store keeps. Pictures of 400 to 599 pixels each way
// are sampled at every other column and row from the second on.
Picture Chart(int width, int height) {
  Picture p(width, height, kPaper);
  const int x0 = width / 4, x1 = width - width / 4, y0 = height / 4, y1 = height - height / 4;
  for (int y = y0 + 16; y < y1; y += 40) p.Paint(x0, y, x1 - x0, 1, 0xD0D0D0);
  p.Paint(x0, y0, x1 - x0, 1, 0x202020), p.Paint(x0, y1, x1 - x0 + 1, 1, 0x202020);
  p.Paint(x0, y0, 1, y1 - y0, 0x202020), p.Paint(x1, y0, 1, y1 - y0, 0x202020);
  for (int x = x0 + 8; x < x1 - 8; ++x) {
    const double y = (y0 + y1) / 2.0 + (y1 - y0) / 3.0 * std::sin((x - x0) / 9.0);
    const int top = static_cast<int>(std::floor(y)) - 1;
    p.Paint(x, top, 1, 3, kInk);
    p.At(x, top - 1) = p.At(x, top + 3) = 0x8CB0E0;  // half way to the paper
  }
  return p;
}

// The same chart with noise at the pixels of even column and even row
// outside the rectangle inside: pixels neither the samples nor the second
// pass look at, which the store cannot keep in a quarter of the picture's
// size.
Picture WithNoiseOutside(Picture p, const trace::Rect& inside) {
  std::mt19937 random(5);
  for (int y = 0; y < p.height; y += 2)
    for (int x = 0; x < p.width; x += 2)
      if (x < inside.x || x >= inside.x + inside.width || y < inside.y || y >= inside.y + inside.height)
        p.At(x, y) = random() & 0xFFFFFF;
  return p;
}

// Whether the trace keeps the rows of the picture for its second pass: they
// fit in a quarter of its size.
bool Kept(const Picture& p) {
  RowStore store(p.width, p.height, p.pixels.size() / 4);
  for (int y = 0; y < p.height; ++y) store.Add(p.Row(y));
  return store.Complete();
}

std::vector<double> Values(const trace::TraceResult& r) { return ::Values(r.trace); }

}  // namespace

TEST(RowStore, TheTraceFromTheKeptRowsIsTheTraceFromThePicture) {
  trace::TraceOptions regionFound;
  regionFound.bRegionAuto = true;
  trace::TraceOptions penFound;
  penFound.bPenAuto = true;
  penFound.region = trace::Rect{130, 120, 250, 210};
  const struct {
    const char* name;
    trace::TraceOptions options;
  } options[] = {{"auto", trace::TraceOptions::Auto()}, {"region found", regionFound}, {"pen found", penFound}};
  const std::pair<int, int> sizes[] = {{433, 411}, {512, 400}, {479, 523}, {545, 463}};
  for (const auto& [width, height] : sizes)
    for (const auto& o : options) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + o.name);
      const Picture clean = Chart(width, height);
      const trace::TraceResult kept = trace::TraceWithOptions(clean.Bitmap(), o.options);
      ASSERT_FALSE(kept.bNothing);
      const Picture noisy = WithNoiseOutside(clean, kept.region);
      // The clean rows kept as runs; the noisy ones, past the budget, as
      // they are.
      ASSERT_TRUE(Kept(clean));
      const trace::TraceResult readAgain = trace::TraceWithOptions(noisy.Bitmap(), o.options);
      EXPECT_EQ(Values(kept), Values(readAgain));
      EXPECT_EQ(kept.region, readAgain.region);
      EXPECT_EQ(kept.pen, readAgain.pen);
      EXPECT_EQ(kept.iOrigin, readAgain.iOrigin);

      // From files: the rows kept, and the file read again.
      for (const Picture* p : {&clean, &noisy}) {
        const std::string path = TempPath("chart.bmp");
        const Bytes bmp = Bitmap24(width, height, p->pixels);
        WriteBytes(path, bmp.data(), bmp.size());
        EXPECT_EQ(Values(trace::TraceWithOptions(path, o.options)), Values(readAgain)) << (p == &clean);
      }
    }
}
