// A crooked scan's angle from its straight lines: the angle at which the dark
// pixels, projected across and along it, pile up most in narrow bins (ruled
// lines, a frame, axes, the sheet's own edges). One line alone may be a
// straight stretch of the curve: a second one, parallel or square to it,
// confirms the angle.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/Sheet.h"
#include "sheet/Grey.h"
#include "sheet/Skew.h"

namespace sheet {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxDegrees = 10.0;
// Less than this is taken for a straight scan.
constexpr double kLeastDegrees = 0.3;
// A line runs across at least this share of the picture.
constexpr double kLineShare = 0.5;
// A line is at most this many cells thick (or a hundredth of the picture).
constexpr int kThinLine = 6;
// The lines at the angle found pile up at least this much more than at none.
constexpr double kLeastGain = 1.3;
// The grid that the dark pixels are counted on: at most this many cells a side.
constexpr int kCells = 1000;
// A picture darker than this share is no line drawing on paper.
constexpr double kMostDark = 0.3;
// Cells compared with the row above at a time.
constexpr std::size_t kPiece = 16;

}  // namespace

DarkGrid::DarkGrid(int width, int height)
    : m_iStep(std::max(1, (std::max(width, height) + kCells - 1) / kCells)),
      m_iCellsAcross((width + m_iStep - 1) / m_iStep),
      m_iCellsDown((height + m_iStep - 1) / m_iStep),
      m_least(static_cast<std::size_t>(m_iCellsAcross) * static_cast<std::size_t>(m_iCellsDown), UINT32_MAX),
      m_row(static_cast<std::size_t>(width)) {}

void DarkGrid::Add(const std::uint32_t* pixels, const std::uint32_t* above, int y) {
  // Pixels as in the row above, in the same row of cells, change no cell's
  // least: pieces of kPiece cells that are are passed over.
  const bool bSameCells = above && y > 0 && (y - 1) / m_iStep == y / m_iStep;
  std::uint32_t* cells = m_least.data() + static_cast<std::size_t>(y / m_iStep) * static_cast<std::size_t>(m_iCellsAcross);
  const std::size_t step = static_cast<std::size_t>(m_iStep), width = m_row.size();
  for (std::size_t c0 = 0; c0 < static_cast<std::size_t>(m_iCellsAcross); c0 += kPiece) {
    const std::size_t c1 = std::min(static_cast<std::size_t>(m_iCellsAcross), c0 + kPiece);
    const std::size_t x0 = c0 * step, x1 = std::min(width, c1 * step);
    if (bSameCells && std::memcmp(pixels + x0, above + x0, (x1 - x0) * sizeof *pixels) == 0) continue;
    // Grey's weights in thousandths, whole numbers: the piece's greys first,
    // in a loop without branches, then its cells' least.
    for (std::size_t x = x0; x < x1; ++x) {
      const std::uint32_t c = pixels[x];
      m_row[x] = 299 * (c & 255) + 587 * (c >> 8 & 255) + 114 * (c >> 16 & 255);
    }
    for (std::size_t cx = c0, x = x0; cx < c1; ++cx) {
      const std::size_t end = std::min(x1, x + step);
      std::uint32_t least = cells[cx];
      for (; x < end; ++x) least = std::min(least, m_row[x]);
      cells[cx] = least;
    }
  }
}

Dark DarkGrid::Cells(float level) const {
  // A pixel is dark below the limit.
  const auto limit = static_cast<std::uint32_t>(std::min(0.5f, level) * 255000.0f);
  Dark dark;
  dark.width = m_iCellsAcross, dark.height = m_iCellsDown;
  for (int y = 0; y < dark.height; ++y)
    for (int x = 0; x < dark.width; ++x)
      if (m_least[static_cast<std::size_t>(y) * static_cast<std::size_t>(dark.width) + static_cast<std::size_t>(x)] < limit)
        dark.x.push_back(static_cast<float>(x)), dark.y.push_back(static_cast<float>(y));
  return dark;
}

namespace {

// The counts of dark cells in bins across the angle (rows: lines along it)
// and along it (columns: lines square to it), each cell shared between the
// two bins it falls between, so that the score does not jump with the bins.
struct Profile {
  std::vector<double> rows, columns;
};

void Add(std::vector<double>& bins, double at) {
  const double i = std::floor(at), f = at - i;
  bins[static_cast<std::size_t>(i)] += 1 - f;
  bins[static_cast<std::size_t>(i) + 1] += f;
}

Profile Project(const Dark& d, double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  const int reach = d.width + d.height + 2;
  Profile p{std::vector<double>(static_cast<std::size_t>(2 * reach)), std::vector<double>(static_cast<std::size_t>(2 * reach))};
  for (std::size_t i = 0; i < d.x.size(); ++i) {
    const double x = d.x[i], y = d.y[i];
    Add(p.rows, y * c - x * s + reach);
    Add(p.columns, x * c + y * s + reach);
  }
  return p;
}

double Score(const Profile& p) {
  double score = 0;
  for (const double n : p.rows) score += n * n;
  for (const double n : p.columns) score += n * n;
  return score;
}

// The lines of a profile: runs of bins (two side by side) of at least least
// cells, each thin (ruled lines, frames and axes are; a broad stroke, which
// fills many bins and two of them side by side twice over, is a curve's).
int Lines(const std::vector<double>& bins, double least, int thin) {
  int lines = 0, run = 0;
  for (std::size_t i = 0; i + 1 < bins.size(); ++i) {
    if (bins[i] + bins[i + 1] >= least) {
      ++run;
      continue;
    }
    lines += run > 0 && run <= thin;
    run = 0;
  }
  return lines;
}

}  // namespace

std::optional<double> FindSkew(const pic::TBitmap& bitmap) {
  DarkGrid grid(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) grid.Add(bitmap.ScanLine(y), y > 0 ? bitmap.ScanLine(y - 1) : nullptr, y);
  return FindSkew(grid.Cells(DarkLevel(bitmap)));
}

std::optional<double> FindSkew(const Dark& dark) {
  if (dark.x.empty() || static_cast<double>(dark.x.size()) > kMostDark * dark.width * dark.height) return std::nullopt;
  double best = 0, bestScore = -1;
  auto search = [&](double from, double to, double step) {
    for (double a = from; a <= to + 1e-9; a += step)
      if (const double score = Score(Project(dark, a)); score > bestScore) bestScore = score, best = a;
  };
  search(-kMaxDegrees, kMaxDegrees, 0.2);
  search(best - 0.2, best + 0.2, 0.02);

  if (std::abs(best) < kLeastDegrees || std::abs(best) > kMaxDegrees) return std::nullopt;
  if (bestScore < kLeastGain * Score(Project(dark, 0))) return std::nullopt;
  const Profile p = Project(dark, best);
  const int thin = std::max(kThinLine, (dark.width + dark.height) / 200);
  const int lines = Lines(p.rows, kLineShare * dark.width, thin) + Lines(p.columns, kLineShare * dark.height, thin);
  if (lines < 2) return std::nullopt;
  return best;
}

trace::Corners Turned(const pic::TBitmap& bitmap, double degrees) {
  const double a = degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
  const double cx = 0.5 * (bitmap.Width() - 1), cy = 0.5 * (bitmap.Height() - 1);
  const double hx = 0.5 * bitmap.Width(), hy = 0.5 * bitmap.Height();
  trace::Corners corners;
  const double dx[4] = {-hx, hx, hx, -hx}, dy[4] = {-hy, -hy, hy, hy};
  for (std::size_t i = 0; i < 4; ++i) {
    corners.xy[2 * i] = cx + c * dx[i] - s * dy[i];
    corners.xy[2 * i + 1] = cy + s * dx[i] + c * dy[i];
  }
  return corners;
}

}  // namespace sheet
