/*
 * Turns pointer strokes over the picture into an edited mask for the trace. The toolbar holds two
 * checkable tools and a radius; a change to either is announced as a new brush radius, which the
 * window hands to the picture view. A finished stroke comes back as a list of pixels, and the mask
 * built from it goes into the trace's options.
 */
#include "MaskBrush.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QSpinBox>

namespace window {

namespace {

constexpr int kMaxRadius = 200;
constexpr int kDefaultRadius = 4;

// Discs along the segment from a to b, close enough to leave no gap.
void PaintSegment(trace::Mask& mask, QPoint a, QPoint b, int radius, bool bMask) {
  const QPoint d = b - a;
  // Steps are at most one radius long, so neighbouring discs overlap: 10 pixels at radius 4 give 3
  // steps, centred at 0, 3, 7 and 10. At least one step keeps the division below valid when a
  // equals b.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::hypot(d.x(), d.y()) / std::max(1, radius))));
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    mask.Paint(static_cast<int>(std::lround(a.x() + t * d.x())), static_cast<int>(std::lround(a.y() + t * d.y())),
               radius, bMask);
  }
}

}  // namespace

TMaskBrush::TMaskBrush(QWidget* parent) : QToolBar("Mask", parent) {
  setObjectName("MaskBrush");  // for the remembered window state
  auto* tools = new QActionGroup(this);
  // Clicking the checked tool again unchecks it, so both can be off.
  tools->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  KeepOutAction = addAction("&Keep Out");
  KeepOutAction->setToolTip("Paint over what the trace must ignore (a legend, a label, a stray mark) (K)");
  KeepOutAction->setShortcut(QKeySequence("K"));
  EraserAction = addAction("E&raser");
  EraserAction->setToolTip("Take back what the keep-out brush painted (E)");
  EraserAction->setShortcut(QKeySequence("E"));
  for (QAction* a : {KeepOutAction, EraserAction}) {
    a->setCheckable(true);
    tools->addAction(a);
  }
  auto* sizeLabel = new QLabel(" &Brush ", this);
  SizeBox = new QSpinBox(this);
  SizeBox->setRange(1, kMaxRadius);
  SizeBox->setValue(kDefaultRadius);
  SizeBox->setSuffix(" px");
  SizeBox->setToolTip("The brush's radius in pixels of the picture");
  sizeLabel->setBuddy(SizeBox);
  addWidget(sizeLabel);
  addWidget(SizeBox);
  ClearMaskAction = addAction("Clear Mask");
  ClearMaskAction->setToolTip("Let the trace see the whole picture again");

  connect(tools, &QActionGroup::triggered, this, [this] { emit BrushChanged(Radius()); });
  connect(SizeBox, &QSpinBox::valueChanged, this, [this] { emit BrushChanged(Radius()); });
  connect(ClearMaskAction, &QAction::triggered, this, &TMaskBrush::ClearMask);
}

int TMaskBrush::Radius() const {
  // Zero stands for no tool chosen.
  return KeepOutAction->isChecked() || EraserAction->isChecked() ? SizeBox->value() : 0;
}

bool TMaskBrush::Masks() const { return KeepOutAction->isChecked(); }

std::shared_ptr<const trace::Mask> TMaskBrush::Stroke(const trace::Mask* before, int width, int height,
                                                      const std::vector<QPoint>& pixels) const {
  // Works on a copy, so whoever shares the earlier mask keeps it unchanged; width and height count
  // only when there is none yet.
  auto mask = before ? std::make_shared<trace::Mask>(*before) : std::make_shared<trace::Mask>(width, height);
  const int radius = SizeBox->value();
  // The first pixel is paired with itself, so a single click still paints a disc.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    PaintSegment(*mask, pixels[i > 0 ? i - 1 : 0], pixels[i], radius, Masks());
  return mask;
}

}  // namespace window
