// The runs of curve pixels in every column of a region, gathered row by row
// from each row's coverage (0: paper, 1: pen; a pixel of coverage 0.5 and
// more is a curve pixel). A run's centre is weighted by coverage and takes in
// the anti-aliased fringe just above and below it.
#pragma once

#include <cstdint>
#include <vector>

namespace trace {

struct Run {
  int first = 0;      // its top row
  int last = 0;       // its bottom row
  double centre = 0;  // the coverage-weighted centre row
  double weight = 0;  // the sum of its coverages
};

class ColumnRuns {
public:
  // bFirstOnly: a column is finished with its first run.
  ColumnRuns(int width, bool bFirstOnly);

  // The coverage of row y, one value per column of the region.
  void Add(const float* coverage, int y);
  // Closes the runs still open at the bottom.
  void Finish();
  // With bFirstOnly: every column has its run.
  bool Done() const { return m_bFirstOnly && m_nOpen == 0; }

  const std::vector<Run>& Column(int x) const { return m_runs[static_cast<std::size_t>(x)]; }
  int Width() const { return static_cast<int>(m_runs.size()); }

private:
  enum class State : std::uint8_t { kPaper, kRun, kFringe, kDone };
  struct Open {
    State state = State::kPaper;
    int first = 0;
    int last = 0;
    double weight = 0;   // the sum of coverages
    double moment = 0;   // the sum of coverage times row
  };

  void Close(std::size_t x);

  bool m_bFirstOnly;
  int m_nOpen;
  std::vector<Open> m_open;
  std::vector<std::vector<Run>> m_runs;
};

// The run of each column that continues the curve best (-1: none): a path
// through the columns that jumps as little as it can between overlapping or
// adjacent runs and leaves out as few columns with runs as it can. Specks,
// text and other strokes off the curve are passed over.
std::vector<int> FollowCurve(const ColumnRuns& runs);

}  // namespace trace
