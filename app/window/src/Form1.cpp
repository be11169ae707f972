#include "Form1.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "core/Envelope.h"
#include "core/Run.h"
#include "io/EnvelopeFile.h"
#include "ImageView.h"
#include "MessageBox.h"
#include "PictureLoad.h"
#include "Progress.h"
#include "UpDown.h"
#include "block/Assert.h"
#include "picture/Error.h"
#include "raster/Locale.h"

TForm1* Form1 = nullptr;

namespace {

// The layout is given in pixels at 96 dots per inch and follows the screen's.
// Qt 6 already multiplies every size by the screen's device pixel ratio; what
// remains is a logical resolution other than 96 that a platform may report.
class Scale {
public:
  explicit Scale(const QWidget* w) : m_dFactor(w->logicalDpiY() / 96.0) {}
  int operator()(int pixels) const { return static_cast<int>(std::lround(pixels * m_dFactor)); }

private:
  double m_dFactor;
};

// Height of the bottom strip that holds the controls, at 96 dpi.
constexpr int kPanel1Height = 41;

QFrame* MakePanel(QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(1);
  return panel;
}

// "Cannot save the envelope to X: reason.", X as the dialog shows it.
QString SaveFailure(const QString& shownName, const imgenv::Error& e) {
  return "Cannot save the envelope to " + shownName + ": " + QString::fromStdString(e.Reason()) +
         ".";
}

void ReportAssertion(const std::string& message) {
  window::ShowMessage(nullptr, window::Severity::Error, window::ProgramFileName(),
                      QString::fromStdString(message));
}

blk::AssertReporter g_previousReporter = nullptr;

}  // namespace

TForm1::TForm1(QWidget* pOwner)
    : QWidget(pOwner),
      OpenDialog1(window::MakeOpenDialog()),
      SaveDialog1(window::MakeSaveDialog()) {
  CreateComponents();
  m_threshold = ThreshEdit->text();
  connect(&m_worker, &window::TTraceWorker::Done, this, &TForm1::TraceDone);
  g_previousReporter = blk::SetAssertReporter(&ReportAssertion);
  Form1 = this;
}

TForm1::~TForm1() {
  blk::SetAssertReporter(g_previousReporter);
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateComponents() {
  const Scale S(this);
  setWindowTitle("Image import");
  QFont font(QStringList{"MS Sans Serif", "Microsoft Sans Serif", "Sans Serif"}, 8);
  setFont(font);

  Panel1 = MakePanel(this);
  LoadButton = new QPushButton("L&oad", Panel1);
  SaveButton = new QPushButton("&Save", Panel1);
  ExitButton = new QPushButton("E&xit", Panel1);
  ThreshEdit = new QLineEdit(Panel1);
  LogCheckBox = new QCheckBox("&Log", Panel1);
  RangeEdit = new QLineEdit(Panel1);
  UpDown1 = new window::TUpDown(Panel1);
  Panel2 = MakePanel(this);
  Image1 = new window::TImageView(Panel2);

  LoadButton->setGeometry(S(8), S(8), S(57), S(25));
  ThreshEdit->setGeometry(S(80), S(8), S(41), S(21));
  LogCheckBox->setGeometry(S(128), S(8), S(49), S(17));
  RangeEdit->setGeometry(S(176), S(8), S(33), S(21));
  UpDown1->setGeometry(S(209), S(8), S(15), S(21));
  SaveButton->setGeometry(S(304), S(8), S(57), S(25));
  ExitButton->setGeometry(S(368), S(8), S(57), S(25));

  // One half in the user's decimal separator: "0,5" reads as 0 where the
  // separator is a point, and would trace nothing.
  ThreshEdit->setText(QString("0") + QChar(raster::DecimalSeparator()) + "5");
  LogCheckBox->setChecked(true);
  RangeEdit->setReadOnly(true);
  UpDown1->SetRange(20, 100);
  UpDown1->SetIncrement(10);
  UpDown1->SetPosition(60);
  UpDown1->SetAssociate(RangeEdit);

  // The strip has no room for a caption left of each box: the threshold is
  // explained by its tooltip, the range by its unit beside the arrows.
  ThreshEdit->setToolTip("Darkness threshold, 0 to 1: a pixel darker than this belongs to "
                         "the curve. Press Enter to trace the picture again.");
  ThreshEdit->setAccessibleName("Threshold");
  RangeEdit->setToolTip("Decibel range of the envelope with Log on: 20 to 100 dB, "
                        "stepped by the arrows or the Up and Down keys.");
  RangeEdit->setAccessibleName("Range in dB");
  RangeUnit = new QLabel("dB", Panel1);
  RangeUnit->setGeometry(S(228), S(11), S(24), S(17));
  RangeUnit->setToolTip(RangeEdit->toolTip());

  setTabOrder(LoadButton, SaveButton);
  setTabOrder(SaveButton, ExitButton);
  setTabOrder(ExitButton, ThreshEdit);
  setTabOrder(ThreshEdit, LogCheckBox);
  setTabOrder(LogCheckBox, RangeEdit);
  LoadButton->setFocus();

  // Enter traces the loaded picture again: no second trip through the dialog.
  connect(ThreshEdit, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Retrace(); }); });
  connect(LoadButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { LoadButtonClick(LoadButton); }); });
  connect(LogCheckBox, &QCheckBox::clicked, this,
          [this] { Guarded([this] { LogCheckBoxClick(LogCheckBox); }); });
  connect(RangeEdit, &QLineEdit::textChanged, this,
          [this] { Guarded([this] { RangeEditChange(RangeEdit); }); });
  connect(SaveButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { SaveButtonClick(SaveButton); }); });
  connect(ExitButton, &QPushButton::clicked, this,
          [this] { Guarded([this] { ExitButtonClick(ExitButton); }); });

  // Room for every control of the strip and a plot area that can hold a graph.
  setMinimumSize(S(440), S(kPanel1Height + 80));
  move(S(200), S(108));
  resize(S(573), S(336));  // the client area of a 581 x 363 window
  AlignControls();
}

bool TForm1::BuildEnvelope(blk::Block& bOut) {
  if (!m_calibration.x && !m_calibration.y)
    return core::Shape(bOut, m_Trace, m_traced.iOrigin, m_tracedOptions, Shaping());
  trace::TraceResult traced = m_traced;
  traced.trace = m_Trace;
  return core::Shape(bOut, traced, {m_tracedOptions, Shaping(), m_calibration});
}

bool TForm1::InDecibels() const { return core::InDecibels(Shaping(), m_calibration); }

void TForm1::SetCalibration(const core::Calibration& calibration) {
  m_calibration = calibration;
  Guarded([this] { Replot(); });
}

core::Shaping TForm1::Shaping() const {
  return {LogCheckBox->isChecked(), TextToDouble(RangeEdit->text().toStdString())};
}

void TForm1::LoadButtonClick(QObject*) {
  if (m_mayReplace && !m_mayReplace()) return;
  if (!OpenDialog1.Execute(this)) return;
  LoadFile(OpenDialog1.FileName());
}

bool TForm1::LoadPicture(const QString& fileName) {
  bool loaded = false;
  if (m_mayReplace && !m_mayReplace()) return false;
  Guarded([&] { loaded = LoadFile(fileName); });
  return loaded;
}

bool TForm1::LoadFile(const QString& fileName) {
  if (!m_pBitmap) m_pBitmap = std::make_shared<pic::TBitmap>();
  {
    window::TBusyProgress busy(this, "Loading " + QFileInfo(fileName).fileName(),
                               m_iProgressDelayMs);
    if (!ReadPicture(fileName, busy)) return false;
    m_options.region.reset();
    m_options.pen.reset();
    // The mask and the curves belong to the picture they were picked on.
    m_options.mask.reset();
    m_options.curves.clear();
    m_calibration = {};
    // The sheet's corners too; the sheet stage stays on, finding them anew.
    if (m_options.sheet) {
      m_options.sheet.reset();
      m_options.bSheetAuto = true;
    }
    emit PictureChanged(fileName);
    busy.SetLabel("Tracing the curve");
    RequestTrace();
    // The load's own trace keeps the window, under the same progress.
    while (!m_worker.Wait(10)) busy.Wait(0);
    TakeTrace();
  }
  // The envelope of a picture is proposed under the picture's own name.
  const QFileInfo picture(fileName);
  SaveDialog1.SetFileName(picture.dir().filePath(picture.completeBaseName() + ".env"));
  Replot();
  emit PictureLoaded(fileName);
  return true;
}

void TForm1::Retrace() {
  if (!m_pBitmap || m_pBitmap->Width() == 0) return;
  const bool bWasTracing = Tracing();
  RequestTrace();
  // Behind a trace under way the new one goes to the background at once.
  if (bWasTracing || !m_worker.Wait(m_iInlineTraceMs)) {
    if (!bWasTracing) emit TracingChanged(true);
    return;  // TraceDone shows it
  }
  if (TakeTrace()) Replot();
}

void TForm1::TraceDone() {
  // An older trace than the one asked for last is not shown.
  if (Tracing()) return;
  emit TracingChanged(false);
  Guarded([this] {
    if (TakeTrace()) Replot();
  });
}

void TForm1::Replot() {
  LogCheckBoxClick(this);
  if (m_Trace.GetSize() > 0) return;
  // Trimmed to nothing: the plot of an earlier trace must not stay.
  Image1->ShowNote("No curve pixel was found: try another threshold, pen or region, "
                   "or Auto.");
  emit Replotted();
}

void TForm1::SetOptions(const trace::TraceOptions& options) {
  m_options = options;
  Guarded([this] { Retrace(); });
}

void TForm1::RequestTrace() {
  m_threshold = ThreshEdit->text();
  trace::TraceOptions options = m_options;
  options.dThreshold = TextToDouble(m_threshold.toStdString());
  m_worker.Request(m_pBitmap, options);
}

bool TForm1::TakeTrace() {
  std::optional<window::TTraceWorker::Answer> answer = m_worker.Take();
  if (!answer) return false;
  m_tracedOptions = answer->options;
  m_Trace = std::move(answer->traced.trace);
  m_traced = std::move(answer->traced);
  return true;
}

void TForm1::SetDecibelAxis(bool bOn) {
  m_bDecibelAxis = bOn;
  Guarded([this] { LogCheckBoxClick(this); });
}

bool TForm1::ReadPicture(const QString& fileName, window::TBusyProgress& busy) {
  // Loads given up on finish in the background; the done ones go now.
  std::erase_if(m_abandoned, [](const auto& load) { return load->Done(); });
  // The previous picture stays until the new one is whole: the window shows
  // it and traces it again after a failed or cancelled load.
  auto load = std::make_unique<window::TPictureLoad>(QFile::encodeName(fileName).toStdString());
  while (!load->Done()) {
    busy.SetTotal(load->Height());
    if (!busy.Wait(load->RowsDone())) {
      load->Cancel();
      m_abandoned.push_back(std::move(load));
      return false;
    }
  }
  std::vector<std::uint32_t> pixels = load->TakePixels();
  // A new bitmap: a trace of the old one may still be under way.
  auto bitmap = std::make_shared<pic::TBitmap>();
  bitmap->Assign(load->Width(), load->Height(), std::move(pixels));
  m_pBitmap = std::move(bitmap);
  return true;
}

void TForm1::LogCheckBoxClick(QObject*) {
  blk::Block bOut;
  if (!BuildEnvelope(bOut)) return;
  m_plotted = blk::Block();
  if (bOut.GetSize() < 2) {
    // A graph needs two points; the trace itself stays and can be saved.
    Image1->ShowNote("The picture is one pixel wide: its one value cannot be plotted, "
                     "but it can be saved.");
    emit Replotted();
    return;
  }
  // Power ratios back on their decibel scale: on a linear axis a drawn
  // sustain is squeezed to the bottom and its peak looks like a spike.
  if (m_bDecibelAxis && LogCheckBox->isChecked() && InDecibels()) bOut.PowerToDb();
  bOut.Draw(Image1->Image(), 0.0, 0.0, 0, 0);
  m_plotted = bOut;
  Image1->Changed();
  emit Replotted();
}

void TForm1::RangeEditChange(QObject* pSender) { LogCheckBoxClick(pSender); }

void TForm1::SaveButtonClick(QObject*) {
  if (m_Trace.GetSize() == 0) {
    window::ShowMessage(this, window::Severity::Information, windowTitle(),
                        "There is nothing to save yet: load a picture first.");
    return;
  }
  if (!SaveDialog1.Execute(this)) return;
  blk::Block bOut;
  if (!BuildEnvelope(bOut)) return;
  SaveEnvelope(bOut, SaveDialog1.FileName());
}

void TForm1::SaveEnvelope(blk::Block& bOut, const QString& fileName) {
  const std::string target = QFile::encodeName(fileName).toStdString();
  try {
    // A new version beside the old file, renamed over it once whole: a failed
    // save leaves the old file as it was.
    io::SaveReplacing(bOut, target);
  } catch (const imgenv::Error& e) {
    window::ShowMessage(this, window::Severity::Error, windowTitle(),
                        SaveFailure(QDir::toNativeSeparators(fileName), e));
    return;
  }
  SaveDialog1.SetFileName(fileName);
  emit Saved(fileName);
}

// The window the form is part of, which is the form itself when it stands
// alone.
void TForm1::ExitButtonClick(QObject*) { window()->close(); }

void TForm1::FormResize(QObject*) {
  AlignControls();
  // The plot follows the window: redrawn at the image control's new size.
  Image1->FitRaster();
  LogCheckBoxClick(this);
}

void TForm1::AlignControls() {
  const int panel1Height = Scale(this)(kPanel1Height);
  Panel1->setGeometry(0, height() - panel1Height, width(), panel1Height);
  Panel2->setGeometry(0, 0, width(), height() - panel1Height);
  Image1->setGeometry(Panel2->contentsRect());
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Guarded([this] { FormResize(this); });
}

template <class Handler>
void TForm1::Guarded(Handler handler) {
  QString message;
  try {
    handler();
    return;
  } catch (const std::bad_alloc&) {
    message = "Not enough memory to finish the work.";
  } catch (const std::exception& e) {
    message = QString::fromStdString(e.what());
  }
  window::ShowMessage(this, window::Severity::Error, windowTitle(), message);
}
