// Pictures of sheets for the sheet stage's tests: rendered anti-aliased as a
// camera gives them, warped by a homography onto a table, or turned as a
// crooked scan.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "picture/Picture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr std::uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF;

struct P {
  double x, y;
};

// A picture whose every pixel is the mean of 4 x 4 samples of paint(x, y),
// pixel centres at whole numbers: anti-aliased edges as a camera gives them.
pic::TBitmap Render(int width, int height, const std::function<std::uint32_t(double, double)>& paint) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      double sum[3] = {};
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
          const std::uint32_t c = paint(x - 0.375 + 0.25 * i, y - 0.375 + 0.25 * j);
          for (int k = 0; k < 3; ++k) sum[k] += c >> (8 * k) & 255;
        }
      std::uint32_t out = 0;
      for (int k = 0; k < 3; ++k) out |= static_cast<std::uint32_t>(std::lround(sum[k] / 16)) << (8 * k);
      pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = out;
    }
  pic::TBitmap b;
  b.Assign(width, height, std::move(pixels));
  return b;
}

// The homography taking the four points from onto the four points to,
// solved as the eight linear equations they give (Gaussian elimination).
std::function<P(P)> Homography(const std::array<P, 4>& from, const std::array<P, 4>& to) {
  double m[8][9] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    const double x = from[i].x, y = from[i].y, u = to[i].x, v = to[i].y;
    const double r0[9] = {x, y, 1, 0, 0, 0, -u * x, -u * y, u};
    const double r1[9] = {0, 0, 0, x, y, 1, -v * x, -v * y, v};
    std::copy(r0, r0 + 9, m[2 * i]);
    std::copy(r1, r1 + 9, m[2 * i + 1]);
  }
  for (int c = 0; c < 8; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 8; ++r)
      if (std::abs(m[r][c]) > std::abs(m[pivot][c])) pivot = r;
    std::swap(m[c], m[pivot]);
    for (int r = 0; r < 8; ++r)
      if (r != c) {
        const double f = m[r][c] / m[c][c];
        for (int k = c; k < 9; ++k) m[r][k] -= f * m[c][k];
      }
  }
  double h[8];
  for (int i = 0; i < 8; ++i) h[i] = m[i][8] / m[i][i];
  return [=](P p) {
    const double w = h[6] * p.x + h[7] * p.y + 1;
    return P{(h[0] * p.x + h[1] * p.y + h[2]) / w, (h[3] * p.x + h[4] * p.y + h[5]) / w};
  };
}

// The outer edges of a sheet's pixels: top-left, top-right, bottom-right,
// bottom-left.
std::array<P, 4> Edges(int width, int height) {
  return {P{-0.5, -0.5}, P{width - 0.5, -0.5}, P{width - 0.5, height - 0.5}, P{-0.5, height - 0.5}};
}

// A sheet of width x height: white paper, a curve of the given colour 3
// pixels thick (rows curve(x) - 1.5 .. curve(x) + 1.5), around it the bed.
std::uint32_t Sheet(P p, int width, int height, const std::function<double(double)>& curve, std::uint32_t ink,
                    std::uint32_t bed) {
  if (p.x < -0.5 || p.y < -0.5 || p.x > width - 0.5 || p.y > height - 0.5) return bed;
  return std::abs(p.y - curve(p.x)) <= 1.5 ? ink : kWhite;
}

double Degrees(double d) { return d * kPi / 180; }

// The picture turned by degrees about its centre, bed where it has no pixel.
pic::TBitmap TurnedPicture(const pic::TBitmap& straight, double degrees, std::uint32_t bed) {
  const double c = std::cos(Degrees(degrees)), s = std::sin(Degrees(degrees));
  const double cx = 0.5 * (straight.Width() - 1), cy = 0.5 * (straight.Height() - 1);
  return Render(straight.Width(), straight.Height(), [&](double x, double y) {
    // Back from the turned picture to the straight one.
    const double u = cx + c * (x - cx) + s * (y - cy), v = cy - s * (x - cx) + c * (y - cy);
    const int iu = static_cast<int>(std::lround(u)), iv = static_cast<int>(std::lround(v));
    if (iu < 0 || iv < 0 || iu >= straight.Width() || iv >= straight.Height()) return bed;
    return straight.Pixel(iu, iv);
  });
}


}  // namespace
