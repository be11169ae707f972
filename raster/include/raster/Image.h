// The image control: a size of its own and, once something is drawn, a
// picture (a raster with its canvas). As with the component library's image
// control, the picture is created at the control's size on first use of the
// canvas and keeps that size when the control is resized later.
#pragma once

#include <algorithm>
#include <memory>

#include "raster/Canvas.h"

namespace raster {

class TImage {
public:
  TImage() = default;
  TImage(int iWidth, int iHeight) { SetSize(iWidth, iHeight); }

  // The control's size in pixels (negative sizes count as 0).
  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }
  void SetSize(int iWidth, int iHeight) {
    m_iWidth = std::max(iWidth, 0);
    m_iHeight = std::max(iHeight, 0);
  }

  // The picture's canvas, created white at the control's size if there is no
  // picture yet.
  TCanvas* Canvas() {
    if (!m_pPicture) m_pPicture = std::make_unique<TCanvas>(m_iWidth, m_iHeight);
    return m_pPicture.get();
  }
  // The picture drawn so far (its raster: Width() x Height() pixels, rows
  // contiguous, top row first), or null while nothing was drawn.
  const TCanvas* Picture() const { return m_pPicture.get(); }

private:
  int m_iWidth = 0;
  int m_iHeight = 0;
  std::unique_ptr<TCanvas> m_pPicture;
};

}  // namespace raster
