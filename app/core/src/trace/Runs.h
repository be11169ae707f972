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
  // Row by row, how far the curve reaches left and right of the column (the
  // nearer side, this pixel included; 0 off the curve), unless bFirstOnly.
  std::vector<std::uint16_t> across;
};

class ColumnRuns {
public:
  // bFirstOnly: a column is finished with its first run.
  ColumnRuns(int width, bool bFirstOnly);

  // Columns are passed in segments of this many: a row's quiet segments,
  // all paper, cost nothing where no run is open.
  static constexpr int kSegment = 32;

  // The coverage of row y, one value per column of the region; quiet[i]
  // nonzero when coverage[i * kSegment ...] is all 0, and then not read (no
  // flags: none quiet).
  void Add(const float* coverage, const std::uint8_t* quiet, int y);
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
    std::vector<std::uint16_t> across;
  };

  void Close(std::size_t x);
  // Columns x0 .. x1 - 1; coverage null: all 0.
  void AddSpan(const float* coverage, std::size_t x0, std::size_t x1, int y);
  void SetActive(std::size_t x, bool bActive);
  // How far the curve reaches left and right along row y.
  void Across(const float* coverage, const std::uint8_t* quiet);

  bool m_bFirstOnly;
  int m_nOpen;
  std::vector<Open> m_open;
  std::vector<std::uint8_t> m_active;  // 1: a run, fringe or pending fringe open
  std::vector<int> m_busy;             // active columns in each segment
  std::vector<std::uint16_t> m_across; // of the row being added
  std::vector<std::vector<Run>> m_runs;
};

// The run of each column that continues the curve best (-1: none): a path
// through the columns that jumps as little as it can between overlapping or
// adjacent runs and leaves out as few columns with runs as it can. Specks,
// text and other strokes off the curve are passed over.
std::vector<int> FollowCurve(const ColumnRuns& runs);

}  // namespace trace
