// The window's tools for correcting a trace by hand: the curves panel and a
// click that ticks the curve under it, the mask's brushes and the mask saved
// beside the envelope, the overlay's controls and the pen tolerance, the
// loupe, and the checkerboard under a transparent picture.
#include <QListWidget>
#include <QPushButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QStatusBar>

#include "CurvesPanel.h"
#include "Form1.h"
#include "Loupe.h"
#include "MainWindow.h"
#include "MaskBrush.h"
#include "MaskFile.h"
#include "MessageBox.h"
#include "OverlayControls.h"
#include "PictureView.h"
#include "TraceBar.h"
#include "core/OptionRules.h"
#include "picture/Error.h"

namespace window {

namespace {

constexpr qint64 kMostTransparentPixels = 40'000'000;

// Qt's own reading of a picture that has transparency, for the view; null
// for one without (the picture as traced, composited over white, is shown).
QImage Transparency(const QString& fileName) {
  QImageReader reader(fileName);
  if (!reader.canRead()) return {};
  const QImage::Format format = reader.imageFormat();
  if (format != QImage::Format_Invalid &&
      QImage::toPixelFormat(format).alphaUsage() == QPixelFormat::IgnoresAlpha)
    return {};
  // A second copy of a picture this large is more than a checkerboard is worth.
  const QSize size = reader.size();
  if (static_cast<qint64>(size.width()) * size.height() > kMostTransparentPixels) return {};
  QImage image = reader.read();
  if (image.isNull() || !image.hasAlphaChannel()) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

void TMainWindow::CreateTools() {
  CurvesPanel = new TCurvesPanel(this);
  addDockWidget(Qt::RightDockWidgetArea, CurvesPanel);
  // Tab as the screen reads: the picture, the list beside it, the form below.
  setTabOrder(PictureView, CurvesPanel->List);
  setTabOrder(CurvesPanel->List, Form->LoadButton);
  MaskBrush = new TMaskBrush(this);
  addToolBar(Qt::TopToolBarArea, MaskBrush);
  OverlayControls = new TOverlayControls(this);
  addToolBar(Qt::TopToolBarArea, OverlayControls);

  connect(CurvesPanel, &TCurvesPanel::Ticked, this,
          [this](const std::vector<std::size_t>& curves) { Form->SetOptions(core::WithCurves(Form->Options(), curves)); });
  connect(PictureView, &TPictureView::Pointed, this,
          [this](QPoint pixel) { CurvesPanel->Loupe->Show(PictureView->Image(), pixel); });
  connect(MaskBrush, &TMaskBrush::BrushChanged, PictureView, &TPictureView::SetBrush);
  connect(PictureView, &TPictureView::Stroked, this, [this](const std::vector<QPoint>& pixels) {
    const pic::TBitmap* picture = Form->Picture();
    if (!picture || pixels.empty()) return;
    const trace::TraceOptions& options = Form->Options();
    SetMask(MaskBrush->Stroke(options.mask.get(), picture->Width(), picture->Height(), pixels));
  });
  connect(MaskBrush, &TMaskBrush::ClearMask, this, [this] { SetMask(nullptr); });
  connect(OverlayControls, &TOverlayControls::OverlayChanged, PictureView, &TPictureView::SetOverlay);
  connect(OverlayControls, &TOverlayControls::ToleranceChosen, this, [this](double dTolerance) {
    trace::TraceOptions options = Form->Options();
    options.dPenTolerance = dTolerance;
    Form->SetOptions(options);
  });
}

void TMainWindow::SetMask(std::shared_ptr<const trace::Mask> mask) {
  trace::TraceOptions options = core::WithMask(Form->Options(), std::move(mask));
  // The curves ticked stay ticked by their colour among those the new mask
  // leaves.
  if (!options.curves.empty() && Form->Picture()) {
    try {
      options.curves = CurvesPanel->Refind(*Form->Picture(), options.mask, options.curves);
    } catch (const std::exception&) {
      options.curves.clear();  // not found again (out of memory): none stays ticked
    }
  }
  Form->SetOptions(options);
}

void TMainWindow::PickAt(int x, int y) {
  const pic::TBitmap* picture = Form->Picture();
  if (!picture) return;
  if (m_bPicking) {
    Pick({x, y});
    return;
  }
  if (const std::optional<std::size_t> curve = CurvesPanel->CurveAt(*picture, x, y))
    Form->SetOptions(core::WithCurves(Form->Options(), {*curve}));
  else
    Form->SetOptions(core::WithPen(Form->Options(), picture->Pixel(x, y)));
}

void TMainWindow::ToolsPictureChanged(const QString& fileName) {
  CancelCalibration();
  CurvesPanel->Forget();
  PictureView->SetTransparent(Transparency(fileName));
}

void TMainWindow::ToolsReplotted() {
  const trace::TraceOptions& options = Form->Options();
  PictureView->SetMask(options.mask);
  OverlayControls->ShowTolerance(options.dPenTolerance);
  MaskBrush->ClearMaskAction->setEnabled(options.mask != nullptr);
  ShowCalibration();
  ShowSheet();
  try {
    CurvesPanel->Show(Form->Picture(), options.mask, options.curves);
  } catch (const std::exception& e) {
    CurvesPanel->Note->setText(QString::fromStdString(e.what()));
  }
}

void TMainWindow::SaveMaskBeside(const QString& envelope) {
  const trace::Mask* mask = Form->Options().mask.get();
  if (!mask) return;
  const QString fileName = MaskBeside(envelope);
  try {
    SaveMask(*mask, QFile::encodeName(fileName).toStdString());
  } catch (const imgenv::Error& e) {
    ShowMessage(this, Severity::Error, AppTitle(),
                "The envelope was saved, but not its mask to " + QDir::toNativeSeparators(fileName) + ": " +
                    QString::fromStdString(e.Reason()) + ".");
  }
}

}  // namespace window
