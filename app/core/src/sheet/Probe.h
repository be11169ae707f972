// Whether a picture needs the sheet stage, judged from one pass over its
// rows without holding them: the level FindCorners and FindSkew part dark
// from bright by, the grid of dark cells FindSkew turns, and the pixels of
// the picture's sides where FindCorners' scans start. A sheet's edge is
// found only where many scans start dark; so when too few do on all sides
// but one, FindCorners on the whole picture finds none, and FindSkew finds
// on the grid what it finds on the whole picture.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "sheet/Grey.h"
#include "sheet/Skew.h"

namespace sheet {

class Probe {
public:
  Probe(int width, int height);
  // The next row, top first, and the row above it where it is still at
  // hand (null where not).
  void Add(const std::uint32_t* row, const std::uint32_t* above);

  // Once every row is added: FindCorners may find a sheet.
  bool MayHaveSheet() const;
  // FindSkew's angle.
  std::optional<double> Skew() const;

private:
  int m_iWidth;
  int m_iHeight;
  int m_iStep;  // between the scans from a side
  int m_y = 0;
  DarkLevelOf m_level;
  DarkGrid m_grid;
  // Where each side's scans start: left, right, top, bottom.
  std::vector<float> m_starts[4];
};

}  // namespace sheet
