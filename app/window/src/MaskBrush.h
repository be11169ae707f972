// The tools that correct a trace by hand: a keep-out brush that paints the
// pixels the trace must ignore, an eraser that takes them back, the brush's
// size and a way to clear the whole mask. The mask is one of the trace's
// options (trace::TraceOptions::mask); each stroke makes a new one.
#pragma once

#include <memory>
#include <vector>

#include <QPoint>
#include <QToolBar>

#include "core/Mask.h"

class QAction;
class QSpinBox;

namespace window {

class TMaskBrush : public QToolBar {
  Q_OBJECT

public:
  explicit TMaskBrush(QWidget* parent);

  QAction* KeepOutAction;  // K: paint the mask
  QAction* EraserAction;   // E: take it back
  QAction* ClearMaskAction;
  QSpinBox* SizeBox;       // the brush's radius in picture pixels

  // The radius of the brush in use; 0 while neither tool is.
  int Radius() const;
  // Whether the tool in use masks (keep out) or unmasks (eraser).
  bool Masks() const;

  // The mask after a stroke through pixels with the tool in use, from the
  // one before (null: none) on a picture of width x height.
  std::shared_ptr<const trace::Mask> Stroke(const trace::Mask* before, int width, int height,
                                            const std::vector<QPoint>& pixels) const;

signals:
  // A tool was taken up or put down, or the brush's size changed.
  void BrushChanged(int radius);
  void ClearMask();
};

}  // namespace window
