// Nothing lost: a changed envelope is saved or let go before the window
// closes, a picture is closed or another one replaces it.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>

#include "Form1.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PictureView.h"
#include "PlotOverlay.h"
#include "TraceBar.h"
#include "UndoCommands.h"
#include "core/Run.h"

namespace window {

bool TMainWindow::MayDiscard() {
  if (!isWindowModified()) return true;
  const QString question = "The envelope of " + m_pictureName +
                           " has changes that are not saved. Save them?";
  switch (AskUnsaved(this, AppTitle(), question)) {
    case Unsaved::kDiscard:
      return true;
    case Unsaved::kCancel:
      return false;
    case Unsaved::kSave:
      break;
  }
  Form->SaveButton->click();
  // The save dialog cancelled, or the save failed: the changes stay.
  return !isWindowModified();
}

void TMainWindow::ClosePicture() {
  if (!MayDiscard()) return;
  CancelCalibration();
  Form->ClosePicture();
  PictureView->SetPicture(nullptr);
  PlotOverlay->ClearAxes();
  PlotOverlay->SetCurve({});
  PlotOverlay->SetNote({});
  m_pictureName.clear();
  m_picturePath.clear();
  m_envelope.clear();
  m_saved.clear();
  m_status.clear();
  m_warning.clear();
  Summary->clear();
  statusBar()->clearMessage();
  History->Reset();
  TraceBar->Show(Form->Options(), Form->Traced());
  UpdateTitle();
}

void TMainWindow::PastePicture() {
  const QMimeData* mime = QApplication::clipboard()->mimeData();
  if (mime && mime->hasUrls()) {
    for (const QUrl& url : mime->urls())
      if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) {
        OpenPicture(url.toLocalFile());
        return;
      }
  }
  const QImage image = QApplication::clipboard()->image();
  if (image.isNull()) {
    ShowMessage(this, Severity::Information, AppTitle(),
                "There is no picture on the clipboard to paste.");
    return;
  }
  // The reader takes files: the pasted picture goes through one that lives
  // as long as the load.
  QTemporaryDir folder;
  const QString file = folder.filePath("Pasted picture.png");
  if (!folder.isValid() || !image.save(file, "PNG")) {
    ShowMessage(this, Severity::Error, AppTitle(),
                "Cannot paste the picture: no room for it in " +
                    QDir::toNativeSeparators(QDir::tempPath()) + ".");
    return;
  }
  const QString lastFolder = QSettings().value("files/lastFolder").toString();
  if (!OpenPicture(file)) return;
  // Not a file of the user's: no recent entry, no folder, and nothing beside it.
  QStringList recent = RecentFiles();
  recent.removeAll(QFileInfo(file).absoluteFilePath());
  QSettings settings;
  settings.setValue("files/recent", recent);
  settings.setValue("files/lastFolder", lastFolder);
  RebuildRecentMenu();
  m_picturePath.clear();
  Form->SaveDialog1.SetFileName("Pasted picture.env");
}

QString TMainWindow::TraceMessages() const {
  const trace::TraceResult& traced = Form->Traced();
  const QString shown = m_pictureName.isEmpty() ? QString() : m_pictureName + ": ";
  QStringList lines;
  if (traced.bNothing)
    lines << shown + QString::fromStdString(core::WhyNothing(traced, Form->Options()));
  for (const std::string& warning : traced.warnings)
    lines << shown + QString::fromStdString(warning);
  return lines.join("; ");
}

}  // namespace window
