// Feedback while the form works on a picture: a busy cursor for as long as the
// object lives, and a progress dialog once the work looks like taking longer
// than a delay.
#pragma once

#include <QElapsedTimer>
#include <QProgressDialog>

namespace window {

class TBusyProgress {
public:
  TBusyProgress(QWidget* pParent, const QString& label, int iDelayMs);
  ~TBusyProgress();
  TBusyProgress(const TBusyProgress&) = delete;
  TBusyProgress& operator=(const TBusyProgress&) = delete;

  // The number of steps of the whole work.
  void SetTotal(int iTotal) { m_iTotal = iTotal > 0 ? iTotal : 1; }
  // iDone of the steps are done; false once the user has cancelled.
  bool Step(int iDone);
  // For work done elsewhere: Step, the dialog shown once the delay has passed
  // even while no step was made, and a moment for the window's events (the
  // user's input only once the dialog guards the window).
  bool Wait(int iDone);
  void SetLabel(const QString& label);

private:
  QProgressDialog m_dialog;
  QElapsedTimer m_started;
  int m_iDelayMs;
  int m_iTotal = 1;
  int m_iShown = 0;
};

}  // namespace window
