/*
 * Builds the window around the form and keeps its parts in step through signals. User actions
 * change the form's options or load a picture; the form's Replotted signal then refreshes the
 * picture's overlay, the plot's axes, the summary, the status line and the title from the form's
 * current state. m_envelope holds the values last shown and m_saved those last saved or first
 * loaded, and comparing them gives the title's mark of unsaved changes. m_status is the line to
 * return to when the pointer leaves the trace. Size, axis and trace settings are read at
 * construction and written on closing.
 */
#include "MainWindow.h"

#include <algorithm>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "Form1.h"
#include "MessageBox.h"
#include "PictureView.h"
#include "PlotOverlay.h"
#include "ToneDialog.h"
#include "TraceBar.h"
#include "UndoCommands.h"
#include "block/Block.h"
#include "core/OptionRules.h"

#ifndef IMGENV_VERSION
#error "IMGENV_VERSION comes from the build"
#endif

namespace window {
namespace {

// The first local file among dropped or dragged data; empty when none.
QString DroppedFile(const QMimeData* data) {
  if (!data || !data->hasUrls()) return {};
  // Folders, web addresses and files that no longer exist are passed over, so a mixed drop still
  // yields its first real file.
  for (const QUrl& url : data->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
  return {};
}

// Six significant digits, with an exponent where that is shorter: 1234567 becomes 1.23457e+06 and
// 0.25 stays 0.25.
QString Number(double value) { return QString::number(value, 'g', 6); }

}  // namespace

TMainWindow::TMainWindow(QWidget* parent) : QMainWindow(parent) {
  // Tab goes round in the order of creation, the screen's read as a circle:
  // the picture, the form's strip in the form's own order, the tool bar.
  Splitter = new QSplitter(Qt::Vertical, this);
  PictureView = new TPictureView(Splitter);
  Form = new TForm1(Splitter);
  Splitter->addWidget(PictureView);
  Splitter->addWidget(Form);
  Splitter->setChildrenCollapsible(false);
  // The plot keeps its height as the window grows; the picture takes the rest.
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  setCentralWidget(Splitter);

  TraceBar = new TTraceBar(this);
  addToolBar(Qt::TopToolBarArea, TraceBar);
  Summary = new QLabel(this);
  // A gap between a long message, cut short, and the summary.
  Summary->setContentsMargins(12, 0, 0, 0);
  statusBar()->addPermanentWidget(Summary);
  TraceProgress = new QProgressBar(this);
  TraceProgress->setRange(0, 0);  // the trace tells no steps: a busy bar
  TraceProgress->setMaximumWidth(120);
  TraceProgress->setFormat("Tracing");
  TraceProgress->hide();
  statusBar()->addPermanentWidget(TraceProgress);
  // The overlay lies on the form's plot and the history works on the form, so both have to follow
  // the form's creation.
  PlotOverlay = new TPlotOverlay(Form->Image1);
  History = new TSettingsHistory(Form, this);
  Form->SetMayReplace([this] { return MayDiscard(); });
  setAcceptDrops(true);
  // The menus take the form's buttons and the picture view as targets, so those exist by now.
  // RestoreSettings below in turn needs the actions made here.
  CreateMenus();
  CreateTools();
  CreateCalibration();
  CreateSheet();

  connect(Form, &TForm1::PictureChanged, this, &TMainWindow::ShowPicture);
  connect(Form, &TForm1::PictureLoaded, this, &TMainWindow::RememberPicture);
  connect(Form, &TForm1::Replotted, this, &TMainWindow::Replotted);
  connect(Form, &TForm1::Saved, this, &TMainWindow::Saved);
  // Hiding is immediate, showing is delayed. The timer asks the form again when it fires instead
  // of trusting the signal's value, so a trace that ended within the 300 ms leaves the bar hidden.
  connect(Form, &TForm1::TracingChanged, this, [this](bool bOn) {
    if (!bOn) TraceProgress->hide();
    // A short trace in the background ends before the bar would flicker.
    else QTimer::singleShot(kProgressDelayMs, this, [this] { TraceProgress->setVisible(Form->Tracing()); });
  });
  connect(PictureView, &TPictureView::Hovered, this, &TMainWindow::ShowHover);
  ConnectTraceBar();

  // The form's own size below a picture pane, on screens that have the room.
  QSize size(680, 660);
  if (const QScreen* screen = this->screen())
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  resize(size);
  Splitter->setSizes({300, 336});
  // Comes after the default size and split, so that remembered ones replace them, and after the
  // connections, so that restored settings reach the form and the bar.
  RestoreSettings();
  UpdateTitle();
}

TMainWindow::~TMainWindow() = default;

QString TMainWindow::AppTitle() { return "Image import"; }

bool TMainWindow::OpenPicture(const QString& fileName) { return Form->LoadPicture(fileName); }

void TMainWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  // Clicks the form's own button, so the menu and the button share one path; a disabled button
  // ignores the click.
  OpenAction = file->addAction("&Open...", Form->LoadButton, &QPushButton::click);
  OpenAction->setShortcut(QKeySequence("Ctrl+O"));
  SaveAction = file->addAction("&Save...", Form->SaveButton, &QPushButton::click);
  SaveAction->setShortcut(QKeySequence("Ctrl+S"));
  ExportAction = file->addAction("&Export...", this, &TMainWindow::ExportEnvelope);
  ExportAction->setShortcut(QKeySequence("Ctrl+E"));
  RenderAction = file->addAction("Render &Tone...", this, &TMainWindow::RenderTone);
  file->addSeparator();
  RecentMenu = file->addMenu("Open &Recent");
  file->addSeparator();
  CloseAction = file->addAction("&Close", this, &TMainWindow::ClosePicture);
  CloseAction->setShortcut(QKeySequence("Ctrl+W"));
  QuitAction = file->addAction("&Quit", this, &QWidget::close);
  QuitAction->setShortcut(QKeySequence("Ctrl+Q"));

  CreateEditMenu();
  ChartMenu = menuBar()->addMenu("&Chart");
  QMenu* view = menuBar()->addMenu("&View");
  ZoomInAction = view->addAction("Zoom &In", PictureView, &TPictureView::ZoomIn);
  // Ctrl+= as well: the plus sign needs Shift on most keyboards.
  ZoomInAction->setShortcuts({QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")});
  ZoomOutAction = view->addAction("Zoom &Out", PictureView, &TPictureView::ZoomOut);
  ZoomOutAction->setShortcut(QKeySequence("Ctrl+-"));
  FitAction = view->addAction("&Fit", PictureView, &TPictureView::Fit);
  FitAction->setShortcut(QKeySequence("Ctrl+0"));
  view->addSeparator();
  DecibelAxisAction = view->addAction("&Decibel Axis");
  DecibelAxisAction->setCheckable(true);
  DecibelAxisAction->setToolTip("Plot the envelope in decibels when Log is on");
  // This connection is also how the remembered setting reaches the form: RestoreSettings only
  // ticks the action.
  connect(DecibelAxisAction, &QAction::toggled, Form, &TForm1::SetDecibelAxis);

  QMenu* help = menuBar()->addMenu("&Help");
  AboutAction = help->addAction("&About imgenv", this, &TMainWindow::ShowAbout);
  AboutAction->setShortcut(QKeySequence("F1"));
}

// The rule functions take the current options and return changed ones, which go back through
// SetOptions as a whole. A new control should do the same, so that settings depending on each
// other change together.
void TMainWindow::ConnectTraceBar() {
  // Each control changes the options by the rules the command line follows.
  connect(TraceBar, &TTraceBar::AutoToggled, this,
          [this](bool bOn) { Form->SetOptions(core::WithAuto(Form->Options(), bOn)); });
  connect(TraceBar, &TTraceBar::EdgeChosen, this,
          [this](trace::Edge edge) { Form->SetOptions(core::WithEdge(Form->Options(), edge)); });
  connect(TraceBar, &TTraceBar::WholePicture, this,
          [this] { Form->SetOptions(core::WithWholePicture(Form->Options())); });
  connect(TraceBar, &TTraceBar::DarkPixels, this,
          [this] { Form->SetOptions(core::WithDarkPixels(Form->Options())); });
  connect(PictureView, &TPictureView::RegionDragged, this, [this](const QRect& r) {
    if (m_bPicking) return;  // a calibration's points are clicked
    Form->SetOptions(core::WithRegion(Form->Options(), {r.x(), r.y(), r.width(), r.height()}));
  });
  connect(PictureView, &TPictureView::PixelClicked, this, &TMainWindow::PickAt);
  // No signal has come yet, so the bar is given its first state by hand.
  TraceBar->Show(Form->Options(), Form->Traced());
}

void TMainWindow::RestoreSettings() {
  const QSettings settings;
  // Noted before any picture loads: a window with remembered geometry is not resized to its first
  // picture.
  m_bSized = settings.contains("window/geometry");
  if (m_bSized) restoreGeometry(settings.value("window/geometry").toByteArray());
  if (settings.contains("window/splitter"))
    Splitter->restoreState(settings.value("window/splitter").toByteArray());
  // Without a stored value this sets false, which the action already is, and no toggled signal is
  // sent.
  DecibelAxisAction->setChecked(settings.value("view/decibelAxis", false).toBool());
  Form->OpenDialog1.SetDirectory(settings.value("files/lastFolder").toString());
  // The stored number is cast to an enum below, so it is first held to 0 to 2: a stored 7 becomes
  // 2, and text that is no number reads as 0.
  const int edge = std::clamp(settings.value("trace/edge", 0).toInt(), 0, 2);
  const trace::TraceOptions saved = core::WithEdge(Form->Options(), static_cast<trace::Edge>(edge));
  Form->SetOptions(core::WithAuto(saved, settings.value("trace/auto").toBool()));
  TraceBar->Show(Form->Options(), Form->Traced());
  RebuildRecentMenu();
}

void TMainWindow::SaveSettings() const {
  QSettings settings;
  settings.setValue("window/geometry", saveGeometry());
  settings.setValue("window/splitter", Splitter->saveState());
  settings.setValue("view/decibelAxis", DecibelAxisAction->isChecked());
  const trace::TraceOptions& options = Form->Options();
  // One flag stands for two options. If just one of region and pen is automatic, false is stored
  // and the next start has Auto off.
  settings.setValue("trace/auto", options.bRegionAuto && options.bPenAuto);
  settings.setValue("trace/edge", static_cast<int>(options.edge));
}

QStringList TMainWindow::RecentFiles() const {
  return QSettings().value("files/recent").toStringList();
}

void TMainWindow::RememberPicture(const QString& fileName) {
  const QString path = QFileInfo(fileName).absoluteFilePath();
  QStringList recent = RecentFiles();
  // Taking the path out before putting it in front keeps it in the list once: opening B from A, B,
  // C gives B, A, C. The absolute path makes the same file match however it was named.
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kMaxRecentFiles) recent.removeLast();
  QSettings settings;
  settings.setValue("files/recent", recent);
  settings.setValue("files/lastFolder", QFileInfo(path).absolutePath());
  RebuildRecentMenu();
  SizeToPicture();
  m_pictureName = QFileInfo(fileName).fileName();
  // The full path is kept beside the bare name: the name is for the title, the path for finding
  // the picture's folder.
  m_picturePath = path;
  // Nothing is changed yet: the picture's own envelope is the one to keep.
  m_saved = m_envelope;
  History->Reset();
  // The new picture's own trace may have warned already: that stays,
  // named now after the picture.
  m_warning = TraceMessages();
  PlotOverlay->SetNote(m_warning);
  m_status = m_warning;
  statusBar()->showMessage(m_status);
  UpdateTitle();
}

// Grows the window once at most. The exchange stands first in the test, so the flag is set even
// when there is no picture or screen and the call does nothing else.
void TMainWindow::SizeToPicture() {
  const pic::TBitmap* picture = Form->Picture();
  const QScreen* screen = this->screen();
  if (std::exchange(m_bSized, true) || !picture || !screen) return;
  // The picture at its own size, with the menus, the bars and the form around it.
  const QSize around = size() - PictureView->maximumViewportSize();
  // Example: a 680 x 660 window with a 660 x 300 view has 20 x 360 around it, so an 800 x 400
  // picture wants 820 x 760. The screen limit is applied before the current size, so the window
  // never shrinks here, even if it already exceeds the limit.
  const QSize wanted = (QSize(picture->Width(), picture->Height()) + around)
                           .boundedTo(screen->availableGeometry().size() * 4 / 5)
                           .expandedTo(size());
  if (wanted != size()) resize(wanted);
}

void TMainWindow::RebuildRecentMenu() {
  RecentMenu->clear();
  const QStringList recent = RecentFiles();
  for (int i = 0; i < recent.size(); ++i) {
    const QString& path = recent[i];
    // &1 .. &8: one key each while the menu is open.
    const QString text = QString("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path));
    // The path is captured by value, since the list it comes from ends with this function.
    RecentMenu->addAction(text, this, [this, path] { OpenPicture(path); });
  }
  RecentMenu->setEnabled(!recent.isEmpty());
}

void TMainWindow::ShowPicture(const QString& fileName) {
  PictureView->SetPicture(Form->Picture());
  ToolsPictureChanged(fileName);
}

// Runs after each new trace or change of its shape. The overlay, the bar and the warning are
// updated first, because they apply even when there are no values; the envelope's own displays
// follow once it could be built.
void TMainWindow::Replotted() {
  const trace::TraceResult& traced = Form->Traced();
  const trace::Rect& r = traced.region;
  // A flattened sheet is traced in columns and rows of its own, not the
  // picture's: its trace is seen in the plot.
  const bool bFlattened = !traced.prepared.empty();
  // An empty rectangle, and below it an empty block, take away what an earlier trace had drawn on
  // the picture.
  PictureView->SetRegion(bFlattened ? QRect() : QRect(r.x, r.y, r.width, r.height));
  PictureView->SetTrace(bFlattened ? blk::Block() : Form->Trace(), traced.iOrigin, r.y + r.height);
  TraceBar->Show(Form->Options(), traced);
  ToolsReplotted();
  const blk::Block& plotted = Form->Plotted();
  PlotOverlay->SetCurve({plotted.Data(), plotted.Data() + plotted.GetSize()});
  // A warning of the trace stays until the next trace or save.
  const QString warning = TraceMessages();
  PlotOverlay->SetNote(warning);
  // The line changes only when the warning did. A new warning replaces whatever stands there, but
  // a warning that went away clears the line only if it was still showing: after a save, "saved to
  // ..." stays.
  if (warning != m_warning && (m_status == m_warning || !warning.isEmpty())) {
    m_status = warning;
    statusBar()->showMessage(m_status);
  }
  m_warning = warning;
  QString summary;
  if (const pic::TBitmap* picture = Form->Picture())
    summary = QString("%1 x %2 pixels, ").arg(picture->Width()).arg(picture->Height());
  blk::Block envelope;
  if (!Form->BuildEnvelope(envelope)) {
    // Emptied so that hovering finds no values and the title carries no mark; the old numbers
    // would otherwise outlive their trace.
    m_envelope.clear();
    PlotOverlay->ClearAxes();
    Summary->setText(summary + "no values");
    UpdateTitle();
    return;
  }
  m_envelope.assign(envelope.Data(), envelope.Data() + envelope.GetSize());
  // Both results are dereferenced below, which relies on a built envelope having at least one
  // value.
  const auto [min, max] = std::minmax_element(m_envelope.begin(), m_envelope.end());
  ShowAxes(envelope);
  summary += QString("%1 values, min %2, max %3")
                 .arg(m_envelope.size())
                 .arg(Number(*min), Number(*max));
  Summary->setText(summary);
  ToneFollows();
  UpdateTitle();
}

// Describes the plotted envelope to the overlay. The lowest and highest values are filled in for a
// decibel axis alone; otherwise they keep the defaults of Axes.
void TMainWindow::ShowAxes(blk::Block& envelope) {
  exports::Series series = exports::SeriesOf(envelope);
  TPlotOverlay::Axes axes;
  axes.n = static_cast<int>(series.values.size());
  axes.dOrigin = series.dOrigin;
  axes.dStep = series.dStep;
  // A trace leaves one value a column; another step is a time.
  axes.bSeconds = exports::DurationOf(series).has_value();
  // All three must hold: the menu's decibel axis, the form's Log box, and values the form reports
  // as being in decibels.
  axes.bDecibel = Form->DecibelAxis() && Form->LogCheckBox->isChecked() && Form->InDecibels();
  // A calibrated axis names its values by its unit.
  const core::Calibration& calibration = Form->Calibration();
  if (calibration.x) axes.xUnit = QString::fromStdString(calibration.xUnit);
  if (calibration.y && !Form->InDecibels()) axes.yUnit = QString::fromStdString(calibration.yUnit);
  if (axes.bDecibel) {
    // PowerToDb converts in place, so it works on a copy and the caller's envelope keeps its
    // values.
    blk::Block decibels(envelope);
    decibels.PowerToDb();
    const auto [min, max] = std::minmax_element(decibels.Data(), decibels.Data() + decibels.GetSize());
    axes.dMin = *min;
    axes.dMax = *max;
  }
  PlotOverlay->SetAxes(axes);
}

void TMainWindow::Saved(const QString& fileName) {
  SaveMaskBeside(fileName);
  // The values just saved become the ones to compare with, so the title loses its mark below. The
  // mask is written first, and its message, if any, comes before the line that reports the save.
  m_saved = m_envelope;
  m_status = "saved to " + QDir::toNativeSeparators(fileName);
  statusBar()->showMessage(m_status);
  UpdateTitle();
}

void TMainWindow::ShowHover(int column, int height) {
  // The trace's first value lies at its origin column of the picture.
  const int k = column - Form->Traced().iOrigin;
  // A flattened sheet's columns are not the picture's.
  const bool bFlattened = !Form->Traced().prepared.empty();
  // Off the trace the resting line returns, so the last column's numbers do not linger. While
  // points are being picked this also keeps the prompt in view.
  if (column < 0 || k < 0 || k >= static_cast<int>(m_envelope.size()) || bFlattened || m_bPicking) {
    statusBar()->showMessage(m_status);
    return;
  }
  const double traced = Form->Trace().Data()[k];
  statusBar()->showMessage(QString("column %1, height %2: traced %3, envelope %4")
                               .arg(column)
                               .arg(height)
                               .arg(Number(traced), Number(m_envelope[static_cast<std::size_t>(k)])));
}

void TMainWindow::ShowAbout() {
  ShowMessage(this, Severity::Information, "About imgenv",
              "imgenv " IMGENV_VERSION "\n\n"
              "Traces a curve drawn dark on a light background, column by column, and "
              "saves it as a sound envelope (.env).\n\n"
              "Drag a rectangle on the picture to trace only that part, click the curve to "
              "trace its colour, or let Auto find both. Press Enter in the threshold box to "
              "trace again; drop a picture on the window to load it.\n\n"
              "imgenv --help explains the command line.");
}

void TMainWindow::UpdateTitle() {
  if (m_pictureName.isEmpty()) {
    setWindowTitle(AppTitle());
    return;
  }
  // Qt shows the [*] as an asterisk while the window is marked modified and leaves it out
  // otherwise.
  setWindowTitle(m_pictureName + "[*] - " + AppTitle());
  // Values are compared, not edits counted, so undoing back to the saved envelope clears the mark.
  // An empty envelope is never marked, as there is nothing to save.
  setWindowModified(!m_envelope.empty() && m_envelope != m_saved);
}

// Quit comes through here as well, since it calls close. The settings are written only once the
// user has agreed, so a cancelled close stores nothing.
void TMainWindow::closeEvent(QCloseEvent* event) {
  if (!MayDiscard()) {
    event->ignore();
    return;
  }
  SaveSettings();
  QMainWindow::closeEvent(event);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Unless the drag is accepted here, Qt delivers no drop for it, so the pointer shows at once
  // whether the data can be used.
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainWindow::dropEvent(QDropEvent* event) {
  const QString fileName = DroppedFile(event->mimeData());
  if (fileName.isEmpty()) return;
  // Accepted before loading, so that the drop itself is answered whether or not the picture can be
  // loaded.
  event->acceptProposedAction();
  OpenPicture(fileName);
}

}  // namespace window
