#include "Progress.h"

#include <chrono>
#include <thread>

#include <QApplication>

namespace window {
namespace {

// The dialog's bar moves in thousandths: fewer updates than one per row of a
// tall picture, each of which lets the window repaint.
constexpr int kSteps = 1000;

}  // namespace

TBusyProgress::TBusyProgress(QWidget* pParent, const QString& label, int iDelayMs)
    : m_dialog(label, "Cancel", 0, kSteps, pParent), m_iDelayMs(iDelayMs) {
  m_started.start();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (pParent) m_dialog.setWindowTitle(pParent->window()->windowTitle());
  m_dialog.setWindowModality(Qt::WindowModal);
  m_dialog.setMinimumDuration(iDelayMs);
  // The dialog measures its delay from the first value.
  m_dialog.setValue(0);
}

TBusyProgress::~TBusyProgress() {
  m_dialog.reset();
  QApplication::restoreOverrideCursor();
}

bool TBusyProgress::Step(int iDone) {
  const int shown = static_cast<int>(static_cast<long long>(iDone) * kSteps / m_iTotal);
  // Never at the maximum: the dialog would close itself before the work ends.
  if (shown > m_iShown && shown < kSteps) {
    m_iShown = shown;
    m_dialog.setValue(shown);
  }
  return !m_dialog.wasCanceled();
}

bool TBusyProgress::Wait(int iDone) {
  if (!Step(iDone)) return false;
  if (!m_dialog.isVisible() && m_started.elapsed() >= m_iDelayMs) m_dialog.show();
  QCoreApplication::processEvents(m_dialog.isVisible() ? QEventLoop::AllEvents
                                                       : QEventLoop::ExcludeUserInputEvents);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !m_dialog.wasCanceled();
}

void TBusyProgress::SetLabel(const QString& label) { m_dialog.setLabelText(label); }

}  // namespace window
