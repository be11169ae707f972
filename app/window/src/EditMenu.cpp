// The Edit menu: undo and redo of the trace's settings, the tool bar's
// choices by keyboard, and a picture pasted from the clipboard.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "MainWindow.h"
#include "TraceBar.h"
#include "UndoCommands.h"

namespace window {

void TMainWindow::CreateEditMenu() {
  QMenu* edit = menuBar()->addMenu("&Edit");
  UndoAction = History->Stack()->createUndoAction(this, "&Undo");
  UndoAction->setShortcut(QKeySequence("Ctrl+Z"));
  RedoAction = History->Stack()->createRedoAction(this, "&Redo");
  RedoAction->setShortcut(QKeySequence("Ctrl+Shift+Z"));
  edit->addAction(UndoAction);
  edit->addAction(RedoAction);
  edit->addSeparator();
  PasteAction = edit->addAction("&Paste Picture", this, &TMainWindow::PastePicture);
  PasteAction->setShortcut(QKeySequence("Ctrl+V"));
  edit->addSeparator();
  // The tool bar's own actions, with their shortcuts.
  edit->addAction(TraceBar->WholePictureAction);
  edit->addAction(TraceBar->DarkPixelsAction);
}

}  // namespace window
