// Block: an owned vector of doubles with an abscissa, a domain tag and
// range-checked element access, and everything the library does with it.
//
// The other parts of the library have headers of their own: BlockFileHeader.h
// (the file header), Spectral.h, BandFilter.h, SmoothStep.h, FindMaxMin.h.
#pragma once

#include <cstdint>
#include <memory>

#include "block/Assert.h"

namespace raster {
class TImage;  // the raster image control that Draw paints into
}  // namespace raster

namespace blk {

// How the elements of a Block are laid out. Stored in 8 bits; a value other than
// 0, 1 or 2 (read from a file) behaves like dmTime everywhere.
enum Domain : std::uint8_t {
  dmTime = 0,  // plain real samples
  dmComp = 1,  // complex, split layout: real parts first, then imaginary parts
  dmHalf = 2,  // ranges with an open end stop at (m_iSize - 1) / 2
};

// Result of FindMaxMin: the extremes of a range and the first index of each.
struct MaxMin {
  double dMax;
  double dMin;
  std::int32_t iMax;
  std::int32_t iMin;
};

// Asked now and then by long operations; false stops the operation.
using ProgressCallback = bool (*)(void* pArg);

// Releases an element array of the library's allocator.
struct ElementsDeleter {
  void operator()(double* p) const noexcept;
};
// The owning handle of a Block's elements.
using ElementsPtr = std::unique_ptr<double[], ElementsDeleter>;

class Block {
public:
  Block();
  explicit Block(int n);
  Block(const Block& b);
  // Copies the elements into this Block's own array, as the copy constructor does.
  Block& operator=(const Block& b);
  // Moves take the elements and every attribute; the source is left empty, as
  // SetSize(0) leaves a Block.
  Block(Block&& b) noexcept;
  Block& operator=(Block&& b) noexcept;
  virtual ~Block();

  // Core: sizing, access, ranges.
  void SetSize(int n);
  bool SetCheckRange(bool b);
  int GetSize() const { return m_iSize; }
  double& operator[](int k);
  // Reading needs no dummy: out of range (checking off) it is 0.0.
  double operator[](int k) const;
  // Resolves an open end (a negative iKf) and asserts that the range is acceptable.
  void CheckRange(int& iKd, int& iKf) const;
  Block& CopyRange(const Block& b, int iKd, int iKf, int iKn);
  char* GetUnits() { return m_szUnits; }
  double& Origin() { return m_dOrigin; }
  double& Step() { return m_dStep; }

  // Arithmetic and statistics.
  Block& Fill(double dValue, int iKd, int iKf);
  Block& RemoveMean();
  Block& operator+=(const Block& bOper);
  Block& operator-=(const Block& bOper);
  Block& operator*=(const Block& bOper);
  Block& operator/=(const Block& bOper);
  Block& operator+=(const double& d);
  Block& operator*=(const double& d);
  Block& SignedSqrt();
  Block& DbToPower();
  MaxMin FindMaxMin(int iKd, int iKf) const;
  double Sum(int iKd, int iKf) const;
  double Mean(int iKd, int iKf) const;
  double StdDev(int iKd, int iKf) const;
  Block& Diff();

  // File format: a 32-byte header ("BLOW", count, header size, origin, step,
  // domain, tag, two reserved bytes) followed by the elements.
  bool Save(const char* szFile) const;
  bool Load(const char* szFile, int iStart, int iCount);

  // Curve tracing: replaces runs of zeros between two non-zero elements by
  // linear interpolation.
  Block& FillGaps();

  // Plot rendering (in the block_plot library, which brings the canvas).
  void Draw(raster::TImage* pImage, int kd, int kf, double dYMin, double dYMax, int iDivX,
            int iDivY) const;
  void Draw(raster::TImage* pImage, double dYMin, double dYMax, int iDivX, int iDivY) const;

  // Spectral and conversion operations.
  Block& ApplyHann();
  Block& PowerToDb();
  Block& FillGapsSmooth(int bCircular);
  Block& Histogram(Block& bHist, int iKd, int iKf) const;
  Block& TakeMax(const Block& bOper);
  Block& ToPolar(Block& bMag, Block& bPhase);
  Block& FromPolar(const Block& bMag, const Block& bPhase);
  Block& Convolve(Block& bKernel, ProgressCallback fnProgress, void* pProgressArg,
                  int nProgressCalls);

  // Read-only views for the library's own fast paths and for callers that
  // only read (tools, tests). Valid until the next SetSize.
  const double* Data() const { return m_pData.get(); }
  Domain GetDomain() const { return m_eDomain; }
  std::uint8_t GetTag() const { return m_cTag; }

private:
  // Resolves a range through CheckRange and makes sure that the elements it
  // visits lie inside the array.
  void CheckVisit(int& iKd, int& iKf) const;
  static double SumRange(const double* p, int iKd, int iKf);

  std::int32_t m_iSize = 0;
  blk::ElementsPtr m_pData;
  double m_dOrigin = 0.0;
  double m_dStep = 1.0;
  double m_dScale = 1.0;
  Domain m_eDomain = dmTime;
  std::uint8_t m_cTag = 0;
  bool m_bDoCheckRange = true;
  char m_szName[10] = {};
  char m_szUnits[11] = {};

  // Handed out for out-of-range indices while range checking is off; one per
  // thread, so that Blocks on different threads do not race on it.
  static inline thread_local double s_dDummy = 0.0;
};

// The elements are reached through the plain pointer: indices are int here as
// everywhere in the interface, and k is inside [0, m_iSize).
inline double& Block::operator[](int k) {
  if (k >= 0 && k < m_iSize) return m_pData.get()[k];
  BLOCK_ASSERT(!m_bDoCheckRange, "Block.h", 230);
  s_dDummy = 0.0;
  return s_dDummy;
}

inline double Block::operator[](int k) const {
  if (k >= 0 && k < m_iSize) return m_pData.get()[k];
  BLOCK_ASSERT(!m_bDoCheckRange, "Block.h", 230);
  return 0.0;
}

}  // namespace blk
