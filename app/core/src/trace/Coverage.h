// How much of each pixel of a row is pen, 0 .. 1 (0.5 and more: a curve
// pixel), by one of three rules: the darkness test, a pen colour within a
// tolerance, or a pen found in the picture on its own paper.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Colour.h"
#include "trace/Background.h"
#include "trace/Lines.h"
#include "trace/PenTest.h"
#include "trace/Runs.h"

namespace trace {

class Coverage {
public:
  virtual ~Coverage() = default;
  // Pixels row[0 .. n - 1] of row y, starting at column x0, into out; and
  // for every ColumnRuns::kSegment of them whether all are 0 (their values in
  // out are then left as they were).
  virtual void Row(const std::uint32_t* row, int y, int x0, int n, float* out,
                   std::uint8_t* quiet) = 0;
  // Row may be called from several threads at once.
  virtual bool Shareable() const { return false; }
};

// 1 where the luminance is below the threshold, as the plain trace has it.
class DarkCoverage final : public Coverage {
public:
  explicit DarkCoverage(double dThreshold);
  void Row(const std::uint32_t* row, int y, int x0, int n, float* out,
           std::uint8_t* quiet) override;

private:
  std::uint64_t m_limit;
};

// 1 where the colour lies within the tolerance (CIE76) of the pen's.
class PenCoverage final : public Coverage {
public:
  PenCoverage(std::uint32_t pen, double dTolerance);
  void Row(const std::uint32_t* row, int y, int x0, int n, float* out,
           std::uint8_t* quiet) override;

private:
  PenTest m_test;
};

// The share of pen in a blend of the paper around the pixel and the pen:
// anti-aliased and blurred edges get their part, colours that are no blend of
// the two (grid lines, text of another colour) none. On long lines (grid,
// ruling) only pixels of nearly the pen itself count.
class BlendCoverage final : public Coverage {
public:
  BlendCoverage(std::uint32_t pen, const Background& paper, const Lines& lines);
  void Row(const std::uint32_t* row, int y, int x0, int n, float* out,
           std::uint8_t* quiet) override;
  bool Shareable() const override { return true; }  // Row changes nothing

private:
  float Share(const Rgb& p, const Rgb& b, bool bOnLine) const;
  // Whether pixels row[0 .. n - 1] are all so near the paper b that none
  // has a share of pen worth counting.
  bool NearPaper(const std::uint32_t* row, int n, const Rgb& b) const;

  Rgb m_pen;
  const Background& m_paper;
  const Lines& m_lines;
};

// The pen's colour: of the colours at the cores of the strokes that cross
// the sampled columns in the region, off the long lines, the one met in the
// most columns with the most contrast. None when nothing but paper is there.
std::optional<std::uint32_t> FindPen(const Samples& samples, const Rect& region,
                                     const Background& paper, const Lines& lines);

}  // namespace trace
