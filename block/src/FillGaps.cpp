// Gap filling for traced curves: runs of zeros between two non-zero elements
// become a straight line from the left anchor towards the right one.
#include "block/Block.h"

namespace blk {

Block& Block::FillGaps() {
  double* const v = m_pData.get();
  const int n = m_iSize;
  int a = -1;  // index of the most recent anchor; none yet
  int i = 0;
  while (i < n) {
    if (v[i] != 0.0) {
      a = i++;
      continue;
    }
    if (a < 0) {  // zeros before the first anchor stay
      ++i;
      continue;
    }
    int b = i + 1;
    while (b < n && v[b] == 0.0) ++b;
    if (b == n) break;  // a trailing run stays: nothing lies after it
    // Successive additions, not L + m * step: each filled value is the one
    // before it plus the step, rounded every time.
    const double step = (v[b] - v[a]) / (b - a);
    double s = v[a];
    for (int k = i; k < b; ++k) {
      s = s + step;
      v[k] = s;
    }
    a = b;
    i = b + 1;
  }
  return *this;
}

}  // namespace blk
