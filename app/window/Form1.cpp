/*
 * Builds the main window and carries a picture from file to envelope. Loading reads the pixels
 * into m_pBitmap and traces the curve into m_Trace; the trace is kept, and plotting and saving
 * each shape a fresh envelope from it with the current Log and range settings. The control and
 * resize handlers run inside Guarded, so that a standard exception ends in a message box instead
 * of reaching Qt's event loop.
 */
#include "app/window/Form1.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

#include "app/Envelope.h"
#include "app/Trace.h"
#include "app/window/ImageView.h"
#include "app/window/MessageBox.h"
#include "app/window/Progress.h"
#include "app/window/UpDown.h"
#include "block/Assert.h"
#include "platform/ErrnoText.h"
#include "platform/Locale.h"

TForm1* Form1 = nullptr;

namespace {

// The layout is given in pixels at 96 dots per inch and follows the screen's.
// Qt 6 already multiplies every size by the screen's device pixel ratio; what
// remains is a logical resolution other than 96 that a platform may report.
class Scale {
public:
  // At 120 logical dots per inch the factor is 1.25, so a width of 57 becomes 71.25 and is rounded
  // to 71.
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

void ReportAssertion(const std::string& message) {
  window::ShowMessage(nullptr, window::Severity::Error, window::ProgramFileName(),
                      QString::fromStdString(message));
}

// The reporter in force before the form installed its own. It is a single slot, so it serves one
// form at a time.
blk::AssertReporter g_previousReporter = nullptr;

}  // namespace

TForm1::TForm1(QWidget* pOwner)
    : QWidget(pOwner),
      OpenDialog1(window::MakeOpenDialog()),
      SaveDialog1(window::MakeSaveDialog()) {
  CreateComponents();
  // Set only after the controls exist: if CreateComponents throws, the destructor does not run and
  // could not put these two globals back.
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
  ThreshEdit->setText(QString("0") + QChar(platform::DecimalSeparator()) + "5");
  LogCheckBox->setChecked(true);
  RangeEdit->setReadOnly(true);
  UpDown1->SetRange(20, 100);
  UpDown1->SetIncrement(10);
  UpDown1->SetPosition(60);
  UpDown1->SetAssociate(RangeEdit);

  setTabOrder(LoadButton, SaveButton);
  setTabOrder(SaveButton, ExitButton);
  setTabOrder(ExitButton, ThreshEdit);
  setTabOrder(ThreshEdit, LogCheckBox);
  setTabOrder(LogCheckBox, RangeEdit);
  LoadButton->setFocus();

  // Connected after the starting values are in place, so that filling the range edit does not set
  // off a redraw.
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
  // A hidden widget gets its resize event only when it is about to be shown, so the first layout
  // is done here.
  AlignControls();
}

// Shapes m_Trace by the controls as they stand now. On false the callers return silently, before
// anything is drawn or saved.
bool TForm1::BuildEnvelope(Block& bOut) {
  return ShapeEnvelope(bOut, m_Trace, TextToDouble(RangeEdit->text().toStdString()),
                       LogCheckBox->isChecked());
}

void TForm1::LoadButtonClick(QObject* pSender) {
  if (!OpenDialog1.Execute(this)) return;
  if (!m_pBitmap) m_pBitmap = std::make_unique<platform::TBitmap>();
  {
    window::TBusyProgress busy(this, "Loading " + QFileInfo(OpenDialog1.FileName()).fileName(),
                               m_iProgressDelayMs);
    // When reading is stopped early, m_Trace still holds the earlier curve, although the bitmap is
    // already empty.
    if (!ReadPicture(OpenDialog1.FileName(), busy)) return;
    busy.SetLabel("Tracing the curve");
    // The threshold is read here alone, so an edit to it takes effect at the next load.
    TraceCurve(m_Trace, *m_pBitmap, TextToDouble(ThreshEdit->text().toStdString()));
  }
  LogCheckBoxClick(pSender);
}

// Needs m_pBitmap to exist. The file is opened before the old picture is dropped, so an exception
// from the reader's constructor leaves that picture in place.
bool TForm1::ReadPicture(const QString& fileName, window::TBusyProgress& busy) {
  const std::string path = QFile::encodeName(fileName).toStdString();
  platform::RowReader rows(path);
  // The reader refuses pictures beyond platform::kMaxPicturePixels, so the
  // size fits in memory arithmetic; the memory itself may still be missing.
  // The previous picture goes first: nothing reads it before the next load.
  m_pBitmap->Assign(0, 0, {});
  const auto width = static_cast<std::size_t>(rows.Width());
  const auto height = static_cast<std::size_t>(rows.Height());
  std::vector<std::uint32_t> pixels;
  try {
    pixels.resize(width * height);
  } catch (const std::bad_alloc&) {
    // Left as bad_alloc, this would reach Guarded as its general memory message, without the file
    // and its size.
    throw platform::PictureError(path + " is too large to load: no memory for " +
                                 std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels");
  }
  busy.SetTotal(rows.Height());
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint32_t* row = rows.NextRow();
    std::copy(row, row + width, pixels.begin() + static_cast<std::ptrdiff_t>(y * width));
    // y + 1 rows are done here, so the last step equals the total set above. Stopping discards the
    // pixels read so far and leaves m_pBitmap empty.
    if (!busy.Step(static_cast<int>(y + 1))) return false;
  }
  m_pBitmap->Assign(rows.Width(), rows.Height(), std::move(pixels));
  return true;
}

void TForm1::LogCheckBoxClick(QObject*) {
  Block bOut;
  if (!BuildEnvelope(bOut)) return;
  if (bOut.GetSize() < 2) {
    // A graph needs two points; the trace itself stays and can be saved.
    Image1->ShowNote("The picture is one pixel wide: its one value cannot be plotted, "
                     "but it can be saved.");
    return;
  }
  bOut.Draw(Image1->Image(), 0.0, 0.0, 0, 0);
  // Draw works on the raster; Changed copies that into the image that is painted and clears an
  // earlier note.
  Image1->Changed();
}

void TForm1::RangeEditChange(QObject* pSender) { LogCheckBoxClick(pSender); }

void TForm1::SaveButtonClick(QObject*) {
  if (m_Trace.GetSize() == 0) {
    window::ShowMessage(this, window::Severity::Information, windowTitle(),
                        "There is nothing to save yet: load a picture first.");
    return;
  }
  if (!SaveDialog1.Execute(this)) return;
  Block bOut;
  if (!BuildEnvelope(bOut)) return;
  const QString fileName = SaveDialog1.FileName();
  // Save returns only true or false, so errno is cleared first; otherwise a code left by an
  // earlier call could be shown as the cause.
  errno = 0;
  if (bOut.Save(QFile::encodeName(fileName).constData())) return;
  // Copied at once, since the string work below may itself change errno.
  const int error = errno;
  QString text = "Cannot save the envelope to " + QDir::toNativeSeparators(fileName);
  text += error != 0 ? ": " + QString::fromStdString(platform::ErrnoText(error)) + "." : ".";
  window::ShowMessage(this, window::Severity::Error, windowTitle(), text);
}

void TForm1::ExitButtonClick(QObject*) { close(); }

void TForm1::FormResize(QObject*) {
  // Must come first: FitRaster takes the raster's size from the geometry set here.
  AlignControls();
  // The plot follows the window: redrawn at the image control's new size.
  Image1->FitRaster();
  // FitRaster swaps in a blank raster when the size changes, so the envelope has to be drawn
  // again.
  LogCheckBoxClick(this);
}

// With a window 336 high at 96 dots per inch, the strip takes rows 295 to 335 and the plot panel
// the 295 rows above.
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

// The bad_alloc handler stands first because that type derives from std::exception, whose handler
// would otherwise take it. The message box opens after the catch blocks, when the exception has
// been released.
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
