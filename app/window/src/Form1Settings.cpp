// The form's trace settings as one value, and closing its picture: what the
// window's undo and its File menu ask of the form.
#include <cmath>

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "Form1.h"
#include "ImageView.h"
#include "UpDown.h"
#include "core/Envelope.h"

window::TTraceSettings TForm1::Settings() const {
  window::TTraceSettings s;
  s.request.options = m_options;
  s.request.options.dThreshold = TextToDouble(m_threshold.toStdString());
  s.request.shaping = {LogCheckBox->isChecked(), TextToDouble(RangeEdit->text().toStdString())};
  s.request.calibration = m_calibration;
  s.threshold = m_threshold;
  return s;
}

void TForm1::SetSettings(const window::TTraceSettings& settings) {
  {
    // One trace and one plot for all of them, not one a control.
    const QSignalBlocker threshold(ThreshEdit);
    const QSignalBlocker log(LogCheckBox);
    const QSignalBlocker range(RangeEdit);
    ThreshEdit->setText(settings.threshold);
    LogCheckBox->setChecked(settings.request.shaping.bDecibel);
    UpDown1->SetPosition(static_cast<int>(std::lround(settings.request.shaping.dRange)));
  }
  m_threshold = settings.threshold;
  m_calibration = settings.request.calibration;
  SetOptions(settings.request.options);
}

void TForm1::ClosePicture() {
  const bool bWasTracing = Tracing();
  m_worker.Drop();
  if (bWasTracing) emit TracingChanged(false);
  m_pBitmap.reset();
  m_Trace = blk::Block();
  m_traced = trace::TraceResult();
  m_options.region.reset();
  m_options.pen.reset();
  m_tracedOptions = m_options;
  m_calibration = {};
  m_plotted = blk::Block();
  Image1->Clear();
}
