// The paper around every pixel: its colour, light or dark, where strokes,
// lines and text lie on it, and where the light falls unevenly on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TracePicture.h"
#include "trace/Background.h"
#include "trace/Lines.h"

using trace::Background;
using trace::Rgb;

namespace trace {

bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
void PrintTo(const Rgb& c, std::ostream* os) { *os << c.r << ", " << c.g << ", " << c.b; }

}  // namespace trace

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

std::uint32_t Grey(int v) { return static_cast<std::uint32_t>(v) * 0x010101u; }

// The largest distance between the paper found at a pixel and the paper it
// should be, paper(x, y), in sRGB units, over the pixels where bAt(x, y).
template <typename Paper, typename Where>
float Worst(const Background& b, int width, int height, Paper paper, Where bAt) {
  float worst = 0;
  for (int y = 0; y < height; ++y) {
    const Background::RowPaper row(b, y);
    for (int x = 0; x < width; ++x) {
      if (!bAt(x, y)) continue;
      const Rgb found = row.At(x), want = trace::ToRgb(paper(x, y));
      worst = std::max(worst, std::hypot(found.r - want.r, found.g - want.g, found.b - want.b));
    }
  }
  return worst;
}

template <typename Paper>
float Worst(const Background& b, int width, int height, Paper paper) {
  return Worst(b, width, height, paper, [](int, int) { return true; });
}

float Worst(const Picture& p, std::uint32_t paper) {
  const trace::Samples s = p.Samples();
  return Worst(Background(s), p.width, p.height, [&](int, int) { return paper; });
}

// Ink on paper: a marker's stroke 30 thick (under half a tile of 64) running
// across, blocks of text, a line 2 thick across the whole width and one 3
// thick down the whole height.
Picture Drawing(std::uint32_t paper, std::uint32_t ink) {
  Picture p(300, 200, paper);
  for (int x = 0; x < 300; ++x) {
    const int y = 100 + static_cast<int>(std::lround(60 * std::sin(x / 40.0)));
    p.Paint(x, std::max(0, y - 15), 1, 30, ink);
  }
  for (int k = 0; k < 5; ++k) p.Paint(20 + 55 * k, 170, 30, 12, ink);
  p.Paint(0, 60, 300, 2, ink);
  p.Paint(150, 0, 3, 200, ink);
  return p;
}

}  // namespace

TEST(Background, PlainPaperIsItsOwnColour) {
  for (const std::uint32_t paper : {kWhite, 0xD8E8F4u, Grey(0x90), Grey(0x20), 0x402010u, kBlack}) {
    const Picture p(300, 200, paper);
    const trace::Samples s = p.Samples();
    const Background b(s);
    EXPECT_EQ(b.Typical(), trace::ToRgb(paper)) << std::hex << paper;
    EXPECT_EQ(Worst(p, paper), 0) << std::hex << paper;
  }
}

// Strokes, text and lines across the picture are ink, not paper: the paper
// beneath them is that around them, on light paper and on dark.
TEST(Background, InkIsNotPaper) {
  const struct {
    std::uint32_t paper, ink;
  } cases[] = {{Grey(0xF0), kBlack}, {0xD8E8F4, 0x804010}, {Grey(0x20), kWhite}, {0x301808, 0x60F0F0}};
  for (const auto& c : cases) {
    const Picture p = Drawing(c.paper, c.ink);
    const trace::Samples s = p.Samples();
    EXPECT_EQ(Background(s).Typical(), trace::ToRgb(c.paper)) << std::hex << c.paper;
    EXPECT_EQ(Worst(p, c.paper), 0) << std::hex << c.paper;
  }
}

// Light falling off across the sheet (a photo's vignette) by nearly half:
// the paper found follows it, nowhere as far from the paper as ink is
// (trace::kInkContrast), where one colour for the whole sheet would be 110
// levels off in the corners; and smoothly, blended between the tiles: from
// pixel to pixel it changes hardly more than the light does (under a level),
// without steps where the tiles meet.
TEST(Background, FollowsUnevenLight) {
  auto paper = [](int x, int y) {
    const double light = 0.55 + 0.45 * (1 - std::hypot(x - 150.0, y - 100.0) / 180.0);
    return Grey(static_cast<int>(std::lround(250 * light)));
  };
  Picture p(300, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) p.At(x, y) = paper(x, y);
  const trace::Samples s = p.Samples();
  const Background b(s);
  EXPECT_LT(Worst(b, 300, 200, paper), trace::kInkContrast);
  float across = 0, down = 0;
  for (int y = 0; y + 1 < 200; ++y) {
    const Background::RowPaper row(b, y), next(b, y + 1);
    for (int x = 0; x + 1 < 300; ++x) {
      across = std::max(across, std::abs(row.At(x + 1).r - row.At(x).r));
      down = std::max(down, std::abs(next.At(x).r - row.At(x).r));
    }
  }
  EXPECT_LE(across, 2.0f);
  EXPECT_LE(down, 2.0f);
}

// The paper of the whole picture: that of most of it, here of a sheet
// photographed on a dark table that fills the left quarter.
TEST(Background, TypicalIsThePaperOfMostOfThePicture) {
  Picture p = Drawing(0xE0F0F8, 0x402010);
  p.Paint(0, 0, 70, 200, 0x202830);
  const trace::Samples s = p.Samples();
  EXPECT_EQ(Background(s).Typical(), trace::ToRgb(0xE0F0F8));
}

// A scanner lid's shadow darkening the paper by half within 12 rows (columns)
// of an edge, too steep for the tiles: followed row by row (column by column),
// exactly from the fifth on; the four nearest the edge take the shadow of
// those up to two farther in, where the smoothing over 9 rows is cut short.
TEST(Background, FollowsAShadowAlongAnEdge) {
  auto shade = [](int i) { return i < 12 ? 0.5 + 0.5 * i / 12.0 : 1.0; };
  for (const bool bTop : {true, false}) {
    SCOPED_TRACE(bTop ? "top" : "left");
    auto paper = [&](int x, int y) { return Grey(static_cast<int>(std::lround(240 * shade(bTop ? y : x)))); };
    Picture p = Drawing(kWhite, kBlack);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x)
        if (p.At(x, y) == kWhite) p.At(x, y) = paper(x, y);
    const trace::Samples s = p.Samples();
    const Background b(s);
    EXPECT_EQ(Worst(b, 300, 200, paper, [&](int x, int y) { return (bTop ? y : x) >= 4; }), 0);
    for (int i = 0; i < 4; ++i) {
      const int x = bTop ? 200 : i, y = bTop ? i : 100;
      const float found = Background::RowPaper(b, y).At(x).r;
      EXPECT_GE(found, static_cast<float>(paper(x, y) & 0xFF)) << i;
      EXPECT_LE(found, static_cast<float>(paper(bTop ? x : x + 2, bTop ? y + 2 : y) & 0xFF)) << i;
    }
  }
}
