/*
 * Renders a tone from an envelope and the dialog's controls, then plays it or writes it to a WAV
 * file; both ways go through Render, which checks the settings. While playing, the sink reads
 * m_samples through m_buffer. When it runs dry it queues NextRound, which calls Play again to
 * render with the current envelope and settings and to start a new sink.
 */
#include "ToneDialog.h"

#include <exception>
#include <utility>

#include <QAudioFormat>
#include <QAudioSink>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "export/Choice.h"
#include "io/Output.h"
#include "FileDialog.h"
#include "MessageBox.h"

namespace window {

TToneDialog::TToneDialog(QWidget* parent, exports::Series series, QString proposedName)
    : QDialog(parent), m_series(std::move(series)), m_proposedName(std::move(proposedName)) {
  setWindowTitle("Render tone");
  const exports::ToneSettings defaults;
  ToneBox = new QDoubleSpinBox(this);
  ToneBox->setRange(1.0, 20000.0);
  ToneBox->setValue(defaults.dTone);
  ToneBox->setSuffix(" Hz");
  DurationBox = new QDoubleSpinBox(this);
  DurationBox->setRange(0.01, 600.0);
  // Set before the value, which the box would otherwise round to its default two decimals.
  DurationBox->setDecimals(3);
  // The box clamps to its range, so an envelope longer than 600 s is proposed as 600.
  DurationBox->setValue(exports::DurationOf(m_series).value_or(defaults.dDuration));
  DurationBox->setSuffix(" s");
  RateBox = new QSpinBox(this);
  RateBox->setRange(8000, 192000);
  RateBox->setValue(defaults.iRate);
  RateBox->setSuffix(" Hz");

  auto* form = new QFormLayout;
  form->addRow("&Tone", ToneBox);
  form->addRow("&Duration", DurationBox);
  form->addRow("Sample &rate", RateBox);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->button(QDialogButtonBox::Close)->setText("&Close");
  PlayButton = buttons->addButton("&Play", QDialogButtonBox::ActionRole);
  // Alt+T is the tone's.
  StopButton = buttons->addButton("St&op", QDialogButtonBox::ActionRole);
  SaveButton = buttons->addButton("&Save...", QDialogButtonBox::ActionRole);
  StopButton->setEnabled(false);
  NoDeviceLabel = new QLabel("No sound device was found, so the tone cannot be played here; "
                             "Save writes it to a WAV file.", this);
  NoDeviceLabel->setWordWrap(true);
  const bool bDevice = !QMediaDevices::defaultAudioOutput().isNull();
  NoDeviceLabel->setVisible(!bDevice);
  if (!bDevice) {
    PlayButton->setEnabled(false);
    PlayButton->setToolTip("No audio output was found");
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(NoDeviceLabel);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Render can throw, and an exception must not leave a slot and pass through Qt's event loop;
  // hence Guarded.
  connect(PlayButton, &QPushButton::clicked, this, [this] { Guarded([this] { Play(); }); });
  connect(StopButton, &QPushButton::clicked, this, &TToneDialog::Stop);
  connect(SaveButton, &QPushButton::clicked, this, [this] { Guarded([this] { SaveTone(); }); });
  // Closing only hides the dialog, so the sound has to be ended here.
  connect(this, &QDialog::finished, this, &TToneDialog::Stop);
}

// Stop may still use the button: Qt deletes child widgets later, in the base class's destructor.
TToneDialog::~TToneDialog() { Stop(); }

void TToneDialog::SetSeries(exports::Series series) { m_series = std::move(series); }

exports::ToneSettings TToneDialog::Settings() const {
  exports::ToneSettings s;
  s.dTone = ToneBox->value();
  s.dDuration = DurationBox->value();
  s.iRate = RateBox->value();
  return s;
}

std::vector<float> TToneDialog::Render() const {
  const exports::ToneSettings s = Settings();
  // Samples cannot carry a tone at or above half their rate: at 8000 Hz, 3999 passes and 4000 is
  // refused.
  if (s.dTone >= s.iRate / 2.0)
    throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the tone must lie below half the sample rate, " +
                               std::to_string(s.iRate / 2) + " Hz");
  return exports::RenderTone(m_series, s);
}

bool TToneDialog::Play() {
  // The old sink must let go of m_samples before they are replaced. If Render then throws, the old
  // tone stays stopped.
  Stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return false;
  const std::vector<float> samples = Render();
  QAudioFormat format;
  format.setSampleRate(Settings().iRate);
  format.setChannelCount(1);
  format.setSampleFormat(QAudioFormat::Float);
  // A copy held by the dialog, since the sink goes on reading after the local vector is gone.
  m_samples = QByteArray(reinterpret_cast<const char*>(samples.data()),
                         static_cast<qsizetype>(samples.size() * sizeof(float)));
  m_buffer.setBuffer(&m_samples);
  m_buffer.open(QIODevice::ReadOnly);
  m_pSink = std::make_unique<QAudioSink>(device, format);
  connect(m_pSink.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    // Not from inside the sink's own signal: the next round replaces it.
    if (state == QAudio::IdleState)
      QMetaObject::invokeMethod(this, &TToneDialog::NextRound, Qt::QueuedConnection);
  });
  m_pSink->start(&m_buffer);
  StopButton->setEnabled(true);
  return true;
}

void TToneDialog::NextRound() {
  // The queued call may arrive after Stop; without a sink it must not start the tone again.
  if (IsPlaying()) Guarded([this] { Play(); });
}

// May be called at any time, also when nothing plays. The sink goes before the buffer it reads
// from is closed.
void TToneDialog::Stop() {
  if (m_pSink) {
    m_pSink->stop();
    m_pSink.reset();
  }
  m_buffer.close();
  StopButton->setEnabled(false);
}

bool TToneDialog::IsPlaying() const { return m_pSink != nullptr; }

void TToneDialog::SaveTone() {
  TFileDialog dialog(TFileDialog::Kind::Save, "Save tone", {"WAV files (*.wav)"}, "wav");
  dialog.SetFileName(m_proposedName);
  if (!dialog.Execute(this)) return;
  // Rendered before the file is opened, so refused settings do not touch it. That error goes to
  // the caller's Guarded, not to the catch below.
  const std::vector<float> samples = Render();
  const QString fileName = dialog.FileName();
  try {
    io::Output file(QFile::encodeName(fileName).toStdString());
    exports::OutputSink sink(file);
    exports::EncodeWav(samples, Settings().iRate, sink);
    // Reached only once the whole tone has been encoded without an exception.
    file.Commit();
  } catch (const imgenv::Error& e) {
    ShowMessage(this, Severity::Error, windowTitle(),
                "Cannot save the tone to " + QDir::toNativeSeparators(fileName) + ": " +
                    QString::fromStdString(e.Reason()) + ".");
    return;
  }
  // The next save proposes this name; after a failure the former one stays.
  m_proposedName = fileName;
}

// Runs work and shows a std::exception from it as a message, so the dialog stays usable.
template <class Work>
void TToneDialog::Guarded(Work work) {
  try {
    work();
  } catch (const std::exception& e) {
    ShowMessage(this, Severity::Error, windowTitle(),
                "Cannot render the tone: " + QString::fromStdString(e.what()) + ".");
  }
}

}  // namespace window
