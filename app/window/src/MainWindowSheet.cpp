// A photographed sheet in the window as trace --sheet takes it: Flatten
// Sheet finds the sheet's corners (--sheet auto), shown over the picture;
// a corner dragged, or moved to the keyboard's crosshair, traces with the
// four corners given (--sheet X1,Y1,...,X4,Y4), one change of the trace each.
#include <cstdio>
#include <optional>

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QToolBar>

#include "Form1.h"
#include "MainWindow.h"
#include "PictureView.h"
#include "core/OptionRules.h"

namespace window {
namespace {

// The corners the sheet stage flattened, from what it says it did
// ("... sheet X1,Y1,X2,Y2,X3,Y3,X4,Y4"); none when it left the picture as
// it is.
std::optional<trace::Corners> CornersUsed(const std::string& prepared) {
  const std::size_t at = prepared.rfind("sheet ");
  if (at == std::string::npos) return std::nullopt;
  trace::Corners c;
  int used = 0;
  if (std::sscanf(prepared.c_str() + at, "sheet %lf,%lf,%lf,%lf,%lf,%lf,%lf,%lf%n", &c.xy[0], &c.xy[1], &c.xy[2],
                  &c.xy[3], &c.xy[4], &c.xy[5], &c.xy[6], &c.xy[7], &used) != 8)
    return std::nullopt;
  return c;
}

// The picture's own corners: the sheet where none was found.
trace::Corners PictureCorners(const pic::TBitmap& picture) {
  const double r = picture.Width() - 1, b = picture.Height() - 1;
  return {{0, 0, r, 0, r, b, 0, b}};
}

// The corners make a sheet only as a convex quadrilateral in their order,
// every turn the same way round.
bool Convex(const trace::Corners& c) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const double* p = &c.xy[static_cast<std::size_t>(2 * i)];
    const double* q = &c.xy[static_cast<std::size_t>(2 * ((i + 1) % 4))];
    const double* r = &c.xy[static_cast<std::size_t>(2 * ((i + 2) % 4))];
    const double turn = (q[0] - p[0]) * (r[1] - q[1]) - (q[1] - p[1]) * (r[0] - q[0]);
    if (turn == 0.0 || (sign != 0 && (turn > 0) != (sign > 0))) return false;
    sign = turn > 0 ? 1 : -1;
  }
  return true;
}

}  // namespace

void TMainWindow::CreateSheet() {
  ChartMenu->addSeparator();
  FlattenSheetAction = ChartMenu->addAction("&Flatten Sheet");
  FlattenSheetAction->setCheckable(true);
  FlattenSheetAction->setShortcut(QKeySequence("Ctrl+Shift+F"));
  FlattenSheetAction->setToolTip("Find a photographed sheet's corners and take the perspective out; drag a "
                                 "corner, or press C to move the nearest one to the crosshair (" +
                                 FlattenSheetAction->shortcut().toString(QKeySequence::NativeText) + ")");
  ChartBar->addSeparator();
  ChartBar->addAction(FlattenSheetAction);
  connect(FlattenSheetAction, &QAction::toggled, this, [this](bool bOn) {
    Form->SetOptions(bOn ? core::WithSheetAuto(Form->Options()) : core::WithoutSheet(Form->Options()));
    if (bOn && Form->Picture() && !Form->Tracing() && Form->Traced().prepared.empty()) {
      m_status = "Flatten Sheet: no sheet was found; drag the corners onto the sheet's, or press C";
      statusBar()->showMessage(m_status);
    }
  });
  connect(PictureView, &TPictureView::CornerDragged, this, &TMainWindow::MoveCorner);
}

void TMainWindow::MoveCorner(int corner, QPoint pixel) {
  const std::optional<TPictureView::Corners>& shown = PictureView->SheetCorners();
  if (!shown) return;
  trace::Corners corners;
  for (std::size_t i = 0; i < 4; ++i) {
    const QPointF p = static_cast<int>(i) == corner ? QPointF(pixel) : (*shown)[i];
    corners.xy[2 * i] = p.x();
    corners.xy[2 * i + 1] = p.y();
  }
  if (!Convex(corners)) {
    statusBar()->showMessage("The sheet's corners must go round it in order: the corner was not moved");
    PictureView->SetCorners(shown);  // back where it was
    return;
  }
  if (Form->Options().sheet == corners) return;
  Form->SetOptions(core::WithSheet(Form->Options(), corners));
}

void TMainWindow::ShowSheet() {
  const trace::TraceOptions& options = Form->Options();
  const bool bOn = options.sheet || options.bSheetAuto;
  {
    const QSignalBlocker blocker(FlattenSheetAction);
    FlattenSheetAction->setChecked(bOn);
  }
  const pic::TBitmap* picture = Form->Picture();
  if (!bOn || !picture) {
    PictureView->SetCorners(std::nullopt);
    return;
  }
  const trace::Corners corners = options.sheet ? *options.sheet
                                               : CornersUsed(Form->Traced().prepared).value_or(PictureCorners(*picture));
  TPictureView::Corners shown;
  for (std::size_t i = 0; i < 4; ++i) shown[i] = QPointF(corners.xy[2 * i], corners.xy[2 * i + 1]);
  PictureView->SetCorners(shown);
}

}  // namespace window
