// The first run of curve pixels in every column of a region, for the tests
// that give a pixel all or nothing (the darkness test, a pen colour): the runs
// that ColumnRuns finds with bFirstOnly from such coverage, found straight on
// the rows as the decoder holds them, as the plain trace's scan does.
//
// Columns are taken kChunk at a time: a chunk whose columns all have their
// run is passed over, and with the darkness test so is a chunk of light
// pixels where no run is open (ColumnScan's test). The scan is done once
// every column has its run (its top row, or its bottom row as well when
// bToEnd).
#pragma once

#include <cstdint>
#include <vector>

#include "ColumnScan.h"
#include "Luminance.h"
#include "picture/Picture.h"
#include "trace/PenTest.h"

namespace trace {

// A pixel darker than the threshold.
class DarkHit {
public:
  explicit DarkHit(double dThreshold)
      : m_limit(lum::DarkLimit(dThreshold)),
        m_uLightGrey(static_cast<unsigned>(ColumnScan::LightestDarkGrey(m_limit) + 1)) {  // 0 .. 256
    for (int i = 0; i < 16; ++i) m_grey[i] = static_cast<std::uint8_t>(m_uLightGrey);
  }
  bool operator()(unsigned red, unsigned green, unsigned blue) const {
    return lum::Units(red | green << 8 | blue << 16) < m_limit;
  }
  // No pixel of the chunk at p is dark.
  template <int kBytes>
  bool AllMiss(const std::uint8_t* p) const {
    return m_uLightGrey <= 255 && ColumnScan::AllLight<kBytes>(p, m_grey);
  }

private:
  std::uint64_t m_limit;
  unsigned m_uLightGrey;  // as ColumnScan has it
  ColumnScan::Bytes16 m_grey;
};

// A pixel within the tolerance of the pen.
class PenHit {
public:
  explicit PenHit(PenTest& test) : m_test(test) {}
  bool operator()(unsigned red, unsigned green, unsigned blue) const { return m_test.Within(red, green, blue); }
  template <int kBytes>
  bool AllMiss(const std::uint8_t*) const {
    return false;
  }

private:
  PenTest& m_test;
};

class FirstRuns {
public:
  // Columns x0 .. x0 + width - 1 of the rows to come.
  FirstRuns(int x0, int width, bool bToEnd)
      : m_x0(x0),
        m_iWidth(width),
        m_bToEnd(bToEnd),
        m_state(static_cast<std::size_t>(width), kLooking),
        m_first(static_cast<std::size_t>(width), -1),
        m_last(static_cast<std::size_t>(width), -1),
        m_live(static_cast<std::size_t>(width / kChunk + 1), 0),
        m_open(m_live.size(), 0),
        m_nPending(width) {
    for (int x = 0; x < width; ++x) ++m_live[static_cast<std::size_t>(x / kChunk)];
  }

  bool Done() const { return m_nPending == 0; }

  // Row y of the picture, by the test hit.
  template <class Hit>
  void Add(pic::PixelRow row, int y, const Hit& hit) {
    switch (row.eLayout) {
      case pic::PixelLayout::kBgr24: AddRow<3, 2, 0>(row.pBytes, y, hit); break;
      case pic::PixelLayout::kBgrx32: AddRow<4, 2, 0>(row.pBytes, y, hit); break;
      case pic::PixelLayout::kRgbx32: AddRow<4, 0, 2>(row.pBytes, y, hit); break;
      case pic::PixelLayout::kRgb24: AddRow<3, 0, 2>(row.pBytes, y, hit); break;
    }
  }

  // The run's top and bottom rows in column x of the region; -1: none.
  int First(int x) const { return m_first[static_cast<std::size_t>(x)]; }
  int Last(int x) const { return m_last[static_cast<std::size_t>(x)]; }

private:
  static constexpr int kChunk = ColumnScan::kChunk;
  enum : std::uint8_t { kLooking, kRun, kDone };

  template <int kBytes, int kRed, int kBlue, class Hit>
  void AddRow(const std::uint8_t* p, int y, const Hit& hit) {
    p += static_cast<std::ptrdiff_t>(kBytes) * m_x0;
    for (int x = 0; x < m_iWidth; x += kChunk) {
      const std::size_t k = static_cast<std::size_t>(x / kChunk);
      if (m_live[k] == 0) continue;
      const int end = x + kChunk <= m_iWidth ? x + kChunk : m_iWidth;
      if (end - x == kChunk && hit.template AllMiss<kBytes>(p + kBytes * x)) {
        if (m_open[k] > 0) CloseAll(x, end);
        continue;
      }
      for (int i = x; i < end; ++i) {
        const std::uint8_t* q = p + kBytes * i;
        Column(static_cast<std::size_t>(i), y, hit(q[kRed], q[1], q[kBlue]));
      }
    }
  }

  void Column(std::size_t x, int y, bool bHit) {
    const std::uint8_t state = m_state[x];
    if (state == kDone) return;
    if (state == kLooking) {
      if (!bHit) return;
      m_first[x] = m_last[x] = y;
      if (m_bToEnd) {
        m_state[x] = kRun;
        ++m_open[x / kChunk];
      } else {
        End(x);
      }
    } else if (bHit) {
      m_last[x] = y;
    } else {
      --m_open[x / kChunk];
      End(x);
    }
  }

  void End(std::size_t x) {
    m_state[x] = kDone;
    --m_live[x / kChunk];
    --m_nPending;
  }

  // A row of misses from column x to end: the open runs there end above it.
  void CloseAll(int x, int end) {
    for (int i = x; i < end; ++i)
      if (m_state[static_cast<std::size_t>(i)] == kRun) {
        --m_open[static_cast<std::size_t>(i / kChunk)];
        End(static_cast<std::size_t>(i));
      }
  }

  int m_x0;
  int m_iWidth;
  bool m_bToEnd;
  std::vector<std::uint8_t> m_state;
  std::vector<int> m_first;
  std::vector<int> m_last;
  std::vector<int> m_live;  // columns of each chunk without their whole run
  std::vector<int> m_open;  // columns of each chunk inside their run
  int m_nPending;
};

}  // namespace trace
