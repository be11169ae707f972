/*
 * Builds a dialog of export options and turns its controls into one value for the caller. Two
 * tables pair each enum value with its text; they fill the combo boxes in order, so a box's
 * current index is also the index into its table. The constructor sets defaults and wires the
 * signals, after which a change of format or of the duration tick runs EnableOptions, which greys
 * out what does not apply. Accepting only closes the dialog: nothing is written here, and the
 * caller reads Choice afterwards.
 */
#include "ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace window {
namespace {

struct FormatItem {
  exports::Format format;
  const char* text;
};

// The order here is the order in the list, and Format and SetFormat index this table by the box's
// position. Rows can be moved or added freely as long as FormatBox is filled from this table
// alone.
constexpr FormatItem kFormats[] = {
    {exports::Format::kCsv, "CSV for spreadsheets (.csv)"},
    {exports::Format::kTxt, "Text, one value a line (.txt)"},
    {exports::Format::kJson, "JSON (.json)"},
    {exports::Format::kWav, "WAV, the envelope as samples (.wav)"},
    {exports::Format::kWavetable, "Wavetable, one cycle (.wav)"},
    {exports::Format::kBreakpoints, "Breakpoints for envelope generators (.txt)"},
};

struct StyleItem {
  exports::Style style;
  const char* text;
};

constexpr StyleItem kStyles[] = {
    {exports::Style::kPlain, "Lines of time and value"},
    {exports::Style::kCsound, "Csound expseg (linseg without Log)"},
    {exports::Style::kSuperCollider, "SuperCollider Env"},
    {exports::Style::kPd, "Pd vline~"},
};

}  // namespace

TExportDialog::TExportDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Export envelope");
  const exports::ExportSettings defaults;

  FormatBox = new QComboBox(this);
  for (const FormatItem& item : kFormats) FormatBox->addItem(item.text);
  PointsBox = new QSpinBox(this);
  // One point is no resampling: the value below 2 is "every value", so that
  // the box holds nothing the export would refuse.
  PointsBox->setRange(1, 1 << 24);
  // Shown in place of the number at the box's minimum, 1, which Choice turns into 0.
  PointsBox->setSpecialValueText("every value");
  PointsBox->setToolTip("Resample the envelope to this many points");
  DurationCheck = new QCheckBox("&Duration, seconds", this);
  DurationBox = new QDoubleSpinBox(this);
  DurationBox->setRange(0.001, 86400.0);
  DurationBox->setDecimals(3);
  DurationBox->setValue(2.0);
  DurationBox->setToolTip("The time from the first value to the last");
  RateBox = new QSpinBox(this);
  RateBox->setRange(1, 768000);
  RateBox->setValue(defaults.iRate);
  RateBox->setSuffix(" Hz");
  NormaliseCheck = new QCheckBox("&Normalise to 1", this);
  NormaliseCheck->setChecked(true);  // as a player takes a WAV file
  AmplitudeCheck = new QCheckBox("&Amplitudes (square roots of the power ratios)", this);
  TableSizeBox = new QComboBox(this);
  // Offers 256, 512, 1024, 2048 and 4096. The size is also stored as item data, so Choice need not
  // parse the text.
  for (int size = 256; size <= 4096; size *= 2) TableSizeBox->addItem(QString::number(size), size);
  TableSizeBox->setCurrentText(QString::number(defaults.iTableSize));
  MaxErrorBox = new QDoubleSpinBox(this);
  MaxErrorBox->setRange(0.0, 100.0);
  MaxErrorBox->setValue(defaults.dMaxError);
  MaxErrorBox->setSuffix(" %");
  MaxErrorBox->setToolTip("The largest distance of any value from the segments, in percent "
                          "of the value range");
  SegmentsBox = new QSpinBox(this);
  SegmentsBox->setRange(0, 1 << 20);
  SegmentsBox->setSpecialValueText("as the error allows");
  StyleBox = new QComboBox(this);
  for (const StyleItem& item : kStyles) StyleBox->addItem(item.text);

  auto* form = new QFormLayout;
  form->addRow("&Format", FormatBox);
  form->addRow("&Points", PointsBox);
  // The tick box stands where the row's label would be, switching the field beside it.
  form->addRow(DurationCheck, DurationBox);
  form->addRow("Sample &rate", RateBox);
  form->addRow("", NormaliseCheck);
  form->addRow("", AmplitudeCheck);
  form->addRow("&Table size", TableSizeBox);
  // Alt+E is Export's.
  form->addRow("Lar&gest error", MaxErrorBox);
  form->addRow("&Segments at most", SegmentsBox);
  form->addRow("St&yle", StyleBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // Only the text changes; the button keeps its accepting role, so accepted still fires.
  buttons->button(QDialogButtonBox::Ok)->setText("&Export...");
  buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Connected only after every control exists: filling the empty FormatBox changes its index, and
  // EnableOptions would then touch pointers not yet set.
  connect(FormatBox, &QComboBox::currentIndexChanged, this, &TExportDialog::EnableOptions);
  connect(DurationCheck, &QCheckBox::toggled, this, &TExportDialog::EnableOptions);
  // No signal has reached the slot yet, so the first state is set by hand.
  EnableOptions();
}

exports::Format TExportDialog::Format() const {
  return kFormats[FormatBox->currentIndex()].format;
}

// A changed index runs EnableOptions through the signal; with the format already selected, the
// controls already match. A format missing from the table leaves the selection alone.
void TExportDialog::SetFormat(exports::Format format) {
  for (int i = 0; i < FormatBox->count(); ++i)
    if (kFormats[i].format == format) FormatBox->setCurrentIndex(i);
}

// Greyed-out controls are read too, so settings that belong to other formats are filled in as
// well.
exports::ExportChoice TExportDialog::Choice() const {
  exports::ExportChoice c;
  c.format = exports::FormatName(Format());
  // Left unset without the tick, which keeps the envelope's own axis.
  if (DurationCheck->isChecked()) c.duration = DurationBox->value();
  // 1 gives 0, every value; 2 gives 2.
  c.nPoints = PointsBox->value() > 1 ? PointsBox->value() : 0;
  exports::ExportSettings& s = c.settings;
  s.eFormat = Format();
  s.iRate = RateBox->value();
  // Inverted: a ticked Normalise means not raw.
  c.bRaw = !NormaliseCheck->isChecked();
  s.bAmplitude = AmplitudeCheck->isChecked();
  s.iTableSize = TableSizeBox->currentData().toInt();
  s.dMaxError = MaxErrorBox->value();
  s.errorUnit = exports::ErrorUnit::kPercent;
  s.nSegments = SegmentsBox->value();
  s.eStyle = kStyles[StyleBox->currentIndex()].style;
  return c;
}

void TExportDialog::EnableOptions() {
  const exports::Format f = Format();
  const bool wav = f == exports::Format::kWav;
  // Depends on the tick alone, whatever the format.
  DurationBox->setEnabled(DurationCheck->isChecked());
  RateBox->setEnabled(wav);
  NormaliseCheck->setEnabled(wav);
  AmplitudeCheck->setEnabled(wav);
  TableSizeBox->setEnabled(f == exports::Format::kWavetable);
  const bool breakpoints = f == exports::Format::kBreakpoints;
  MaxErrorBox->setEnabled(breakpoints);
  SegmentsBox->setEnabled(breakpoints);
  StyleBox->setEnabled(breakpoints);
}

}  // namespace window
