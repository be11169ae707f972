// "Render tone": the envelope applied to a sine, to hear it (Play, Stop) or
// to save it as a WAV file, as the command line's render makes it. The
// dialog stays open beside the window: Play loops the tone, and an envelope
// changed meanwhile is heard from its next round.
#pragma once

#include <memory>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QDialog>

#include "export/Export.h"

class QAudioSink;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace window {

class TToneDialog : public QDialog {
  Q_OBJECT

public:
  // series: the envelope as power ratios; its own duration, if it has one,
  // is proposed.
  TToneDialog(QWidget* parent, exports::Series series, QString proposedName);
  ~TToneDialog() override;

  // The envelope changed.
  void SetSeries(exports::Series series);

  exports::ToneSettings Settings() const;
  // The samples of the tone as the controls set it. Throws
  // imgenv::Error.
  std::vector<float> Render() const;

  // Starts the tone on the default audio output, round after round until
  // Stop; false when there is none.
  bool Play();
  void Stop();
  bool IsPlaying() const;
  // Asks for a file and writes the tone into it as WAV.
  void SaveTone();

  QDoubleSpinBox* ToneBox;
  QDoubleSpinBox* DurationBox;
  QSpinBox* RateBox;
  QPushButton* PlayButton;
  QPushButton* StopButton;
  QPushButton* SaveButton;
  // Why Play is off: shown only without a sound device.
  QLabel* NoDeviceLabel;

private:
  // The tone ended: the next round, with the envelope as it is now.
  void NextRound();
  template <class Work>
  void Guarded(Work work);

  exports::Series m_series;
  QString m_proposedName;
  QByteArray m_samples;
  QBuffer m_buffer;
  std::unique_ptr<QAudioSink> m_pSink;
};

}  // namespace window
