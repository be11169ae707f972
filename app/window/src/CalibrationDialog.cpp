/*
 * Asks for the values at two picked points on each axis and turns the entries into a calibration.
 * An earlier calibration fills in the values, while the pixel fields start from the new picks. On
 * confirming, the controls are written out as axis text and parsed by core::ParseAxisCalibration;
 * the dialog is accepted only when that and the further checks succeed, and Calibration then gives
 * the result.
 */
#include "CalibrationDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "MessageBox.h"
#include "export/Levels.h"
#include "raster/Locale.h"

namespace window {
namespace {

// The values as the command line writes them: the shortest text that reads
// back as the same double.
QString ValueText(const std::optional<core::AxisCalibration>& axis, int k) {
  if (!axis) return {};
  const std::string text = axis->Text();  // "V1@P1,V2@P2[,log]"
  const std::size_t comma = text.find(',');
  // For "0@50,10@450,log", k = 1 keeps "10@450,log", and the cut at '@' leaves "10", which drops
  // the log suffix as well.
  const std::string point = k == 0 ? text.substr(0, comma) : text.substr(comma + 1);
  return QString::fromStdString(point.substr(0, point.find('@')));
}

// captions holds the two value labels, then the two pixel labels, hence k + 2 below. The log and
// unit controls are created here, but the caller must add them to the form.
QGroupBox* AxisBox(QWidget* parent, const char* title, TCalibrationDialog::Axis& axis,
                   const std::array<const char*, 4>& captions, const std::array<int, 2>& pixels, int most,
                   const std::optional<core::AxisCalibration>& earlier, const std::string& unit) {
  auto* box = new QGroupBox(title, parent);
  auto* form = new QFormLayout(box);
  for (int k = 0; k < 2; ++k) {
    axis.values[k] = new QLineEdit(ValueText(earlier, k), box);
    axis.pixels[k] = new QSpinBox(box);
    // The range comes first: a spin box starts with 0 to 99 and would cut a column of 450 to 99.
    axis.pixels[k]->setRange(0, most);
    axis.pixels[k]->setValue(pixels[k]);
    form->addRow(captions[k], axis.values[k]);
    form->addRow(captions[k + 2], axis.pixels[k]);
  }
  axis.log = new QCheckBox(box);
  axis.log->setChecked(earlier && earlier->bLog);
  axis.unit = new QLineEdit(QString::fromStdString(unit), box);
  axis.unit->setPlaceholderText("none");
  return box;
}

// "V1@P1,V2@P2[,log]" of the axis's controls, as the command line takes it:
// a value typed with the user's decimal comma reads with a point.
std::string AxisText(const TCalibrationDialog::Axis& axis) {
  std::string text;
  for (int k = 0; k < 2; ++k) {
    QString value = axis.values[k]->text().trimmed();
    // A comma separates the points in this text, so a decimal comma left in a value would split
    // it: 0,5 at column 50 has to become 0.5@50.
    if (raster::DecimalSeparator() != '.') value.replace(QChar(raster::DecimalSeparator()), '.');
    if (k > 0) text += ',';
    text += value.toStdString() + "@" + std::to_string(axis.pixels[k]->value());
  }
  return text + (axis.log->isChecked() ? ",log" : "");
}

}  // namespace

TCalibrationDialog::TCalibrationDialog(QWidget* parent, const std::array<QPoint, 4>& picks,
                                       const core::Calibration& earlier)
    : QDialog(parent) {
  setWindowTitle("Calibrate axes");
  auto* layout = new QVBoxLayout(this);
  // picks lists x1, x2, y1, y2; the x axis takes only the columns of its points, the y axis only
  // the rows.
  QGroupBox* x = AxisBox(this, "x axis (time)", X,
                         {"Value at &x1:", "Value at x&2:", "Column of x1:", "Column of x2:"},
                         {picks[0].x(), picks[1].x()}, 1 << 30, earlier.x, earlier.xUnit);
  X.log->setText("L&ogarithmic");
  static_cast<QFormLayout*>(x->layout())->addRow(X.log);
  static_cast<QFormLayout*>(x->layout())->addRow("&Unit:", X.unit);
  QGroupBox* y = AxisBox(this, "y axis (values)", Y,
                         {"Value at &y1:", "&Value at y2:", "Row of y1:", "Row of y2:"},
                         {picks[2].y(), picks[3].y()}, 1 << 30, earlier.y, earlier.yUnit);
  Y.log->setText("Lo&garithmic");
  static_cast<QFormLayout*>(y->layout())->addRow(Y.log);
  static_cast<QFormLayout*>(y->layout())->addRow("U&nit:", Y.unit);
  layout->addWidget(x);
  layout->addWidget(y);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText("&Calibrate");
  buttons->button(QDialogButtonBox::Cancel)->setText("C&ancel");
  // accept is virtual, so this runs the override below, which may keep the dialog open.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  X.values[0]->setFocus();
}

// Stops at the first problem, taking the x axis, then the y axis, then the units. *pWhy is written
// only on failure.
std::optional<core::Calibration> TCalibrationDialog::Calibration(QString* pWhy) const {
  core::Calibration c;
  std::string why;
  const std::string xText = AxisText(X);
  c.x = core::ParseAxisCalibration(xText, &why);
  // The time axis as trace --x-axis takes it: linear, growing to the right.
  if (c.x && c.x->bLog)
    why = "an envelope's time axis is an origin and a step, which a log axis is not; give a linear x axis";
  else if (c.x && (c.x->dValue2 - c.x->dValue1) / (c.x->dPixel2 - c.x->dPixel1) <= 0.0)
    why = "the times must grow from left to right";
  // Catches a failed parse too, through the reason left in why. For 0 at column 50 and 10 at
  // column 450 the slope is 10 / 400 = 0.025; entering the points in reverse order flips both
  // signs and keeps it positive.
  if (!why.empty()) {
    *pWhy = QString::fromStdString("x axis " + xText + ": " + why);
    return std::nullopt;
  }
  const std::string yText = AxisText(Y);
  c.y = core::ParseAxisCalibration(yText, &why);
  if (!c.y) {
    *pWhy = QString::fromStdString("y axis " + yText + ": " + why);
    return std::nullopt;
  }
  c.xUnit = X.unit->text().trimmed().toStdString();
  c.yUnit = Y.unit->text().trimmed().toStdString();
  // An empty unit passes and stands for none.
  for (const std::string* unit : {&c.xUnit, &c.yUnit})
    if (!unit->empty() && !exports::IsPlainUnit(*unit)) {
      *pWhy = QString::fromStdString("\"" + *unit +
                                     "\" is not a unit of 1 to 16 printable ASCII characters without spaces, "
                                     "commas, semicolons, quotes or backslashes");
      return std::nullopt;
    }
  return c;
}

void TCalibrationDialog::accept() {
  QString why;
  if (!Calibration(&why)) {
    // The dialog stays open with the entries as typed, so they can be corrected.
    ShowMessage(this, Severity::Error, windowTitle(), "Cannot calibrate the axes: " + why + ".");
    return;
  }
  QDialog::accept();
}

}  // namespace window
