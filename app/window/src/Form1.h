// The main form: load a picture of a curve, see its envelope plotted, switch
// the decibel mapping and step its range, save the envelope, exit.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QWidget>

#include "core/Run.h"
#include "core/TraceOptions.h"
#include "FileDialog.h"
#include "TraceSettings.h"
#include "TraceWorker.h"
#include "block/Block.h"
#include "picture/Picture.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace window {
class TBusyProgress;
class TImageView;
class TPictureLoad;
class TUpDown;
}  // namespace window

class TForm1 : public QWidget {
  Q_OBJECT

public:
  explicit TForm1(QWidget* pOwner = nullptr);
  ~TForm1() override;

  // Shapes the trace as the controls select; false, leaving bOut as it was,
  // while nothing has been traced.
  bool BuildEnvelope(blk::Block& bOut);
  // The shape the controls select: Log and the range.
  core::Shaping Shaping() const;

  // Handlers, one per event; none looks at the sender.
  void LoadButtonClick(QObject* pSender);
  void LogCheckBoxClick(QObject* pSender);
  void RangeEditChange(QObject* pSender);
  void SaveButtonClick(QObject* pSender);
  void ExitButtonClick(QObject* pSender);
  void FormResize(QObject* pSender);

  // The components, in the order of the form's layout.
  QFrame* Panel1;
  QPushButton* LoadButton;
  QPushButton* SaveButton;
  QPushButton* ExitButton;
  window::TFileDialog OpenDialog1;
  window::TFileDialog SaveDialog1;
  QLineEdit* ThreshEdit;
  QCheckBox* LogCheckBox;
  QLineEdit* RangeEdit;
  window::TUpDown* UpDown1;
  QFrame* Panel2;
  window::TImageView* Image1;
  // The unit beside the range's arrows.
  QLabel* RangeUnit;

  // Work longer than this shows a progress dialog while a picture loads.
  static constexpr int kProgressDelayMs = 500;
  // For tests: a delay of 0 shows the progress dialog at once.
  void SetProgressDelay(int ms) { m_iProgressDelayMs = ms; }
  // A trace again holds the window this long at most; a longer one goes on
  // in the background and is shown when it ends.
  static constexpr int kInlineTraceMs = 20;
  // For tests: 0 sends every trace again to the background.
  void SetInlineTraceWait(int ms) { m_iInlineTraceMs = ms; }
  // A trace again is under way in the background.
  bool Tracing() const { return m_worker.Busy(); }

  const blk::Block& Trace() const { return m_Trace; }
  // The last picture loaded, or null before the first load.
  const pic::TBitmap* Picture() const { return m_pBitmap.get(); }

  // The load road without the dialog: reads, traces and plots fileName; false
  // when it was not read (cancelled, or the failure was shown).
  bool LoadPicture(const QString& fileName);
  // Traces the loaded picture again with the current threshold and replots;
  // nothing before the first load.
  void Retrace();
  // How the picture is traced besides the threshold: a region, a pen colour,
  // the edge, trimmed ends, or all of these chosen from the picture. A change
  // traces the loaded picture again at once. A new picture starts without the
  // region and the pen of the last one.
  const trace::TraceOptions& Options() const { return m_options; }
  void SetOptions(const trace::TraceOptions& options);
  // What the last trace used (region, pen, origin) and its warnings; its
  // trace is Trace().
  const trace::TraceResult& Traced() const { return m_traced; }

  // The settings of the trace as one value: the options as last asked for,
  // the threshold as typed when it was traced, the shaping of the controls.
  // SetSettings shows them in the controls and traces again.
  window::TTraceSettings Settings() const;
  void SetSettings(const window::TTraceSettings& settings);
  // Forgets the picture and its trace; the plot goes blank.
  void ClosePicture();
  // Asked before another picture replaces the loaded one: false keeps it.
  void SetMayReplace(std::function<bool()> mayReplace) { m_mayReplace = std::move(mayReplace); }

  // The chart's axes the envelope is shaped by (core::Shape with a
  // calibration, as trace --x-axis/--y-axis shapes it); none: the heights.
  // A change replots; a new picture starts without.
  const core::Calibration& Calibration() const { return m_calibration; }
  void SetCalibration(const core::Calibration& calibration);
  // The envelope is power ratios mapped from decibels (core::InDecibels).
  bool InDecibels() const;

  // The values the plot shows, as Draw was given them (decibels under the
  // decibel axis); empty while it shows none.
  const blk::Block& Plotted() const { return m_plotted; }

  // Plots power ratios on a decibel axis instead of a linear one.
  void SetDecibelAxis(bool bOn);
  bool DecibelAxis() const { return m_bDecibelAxis; }

signals:
  // Picture() now holds a new picture, read from fileName; its trace and plot
  // follow at once.
  void PictureChanged(const QString& fileName);
  // A picture was read and traced and its envelope plotted.
  void PictureLoaded(const QString& fileName);
  // The trace or the shape changed and was plotted again.
  void Replotted();
  // The envelope was written to fileName.
  void Saved(const QString& fileName);
  // A trace went on in the background (true), or ended (false).
  void TracingChanged(bool bOn);

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void CreateComponents();
  // Panel1 along the bottom, Panel2 over the rest, Image1 inside its bevel.
  void AlignControls();
  // Reads the picture file into m_pBitmap in a worker thread; false when the
  // user cancelled.
  bool ReadPicture(const QString& fileName, window::TBusyProgress& busy);
  bool LoadFile(const QString& fileName);
  // Asks the worker for m_pBitmap traced with the threshold and the options.
  void RequestTrace();
  // The worker's trace into m_Trace; false when none newer is there.
  bool TakeTrace();
  // The worker's trace ended in the background.
  void TraceDone();
  // The redraw road after a trace, which may have found nothing.
  void Replot();
  void SaveEnvelope(blk::Block& bOut, const QString& fileName);
  // Runs a handler; an exception is shown in a message box and the form goes
  // on with its previous trace and plot.
  template <class Handler>
  void Guarded(Handler handler);

  blk::Block m_Trace;
  blk::Block m_plotted;
  // Shared with the worker, which may still trace a picture replaced.
  std::shared_ptr<pic::TBitmap> m_pBitmap;
  int m_iProgressDelayMs = kProgressDelayMs;
  int m_iInlineTraceMs = kInlineTraceMs;
  bool m_bDecibelAxis = false;
  trace::TraceOptions m_options;
  trace::TraceResult m_traced;
  // The options m_Trace was traced with, which shape it.
  trace::TraceOptions m_tracedOptions;
  QString m_threshold;  // the threshold's text as last traced
  std::function<bool()> m_mayReplace;
  core::Calibration m_calibration;
  window::TTraceWorker m_worker;
  // Cancelled loads whose worker has not stopped yet.
  std::vector<std::unique_ptr<window::TPictureLoad>> m_abandoned;
};

// The one main form of the program.
extern TForm1* Form1;
