/*
 * Shows the window's messages and questions, through an installed function if there is one and
 * otherwise through a modal QMessageBox. SetMessageSink and SetUnsavedAnswer swap the functions,
 * which ShowMessage and AskUnsaved look up at each call.
 */
#include "MessageBox.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace window {
namespace {

// A static inside the function is built at its first use, so it is ready even for a caller that
// runs during static initialisation.
MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

UnsavedAnswer& Answer() {
  static UnsavedAnswer answer;
  return answer;
}

}  // namespace

MessageSink SetMessageSink(MessageSink sink) { return std::exchange(Sink(), std::move(sink)); }

void ShowMessage(QWidget* parent, Severity severity, const QString& caption,
                 const QString& text) {
  if (Sink()) {
    Sink()(caption, text);
    return;
  }
  if (severity == Severity::Error)
    QMessageBox::critical(parent, caption, text);
  else
    QMessageBox::information(parent, caption, text);
}

UnsavedAnswer SetUnsavedAnswer(UnsavedAnswer answer) {
  return std::exchange(Answer(), std::move(answer));
}

Unsaved AskUnsaved(QWidget* parent, const QString& caption, const QString& text) {
  if (Answer()) return Answer()(caption, text);
  switch (QMessageBox::warning(parent, caption, text,
                               QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                               QMessageBox::Save)) {
    case QMessageBox::Save:
      return Unsaved::kSave;
    case QMessageBox::Discard:
      return Unsaved::kDiscard;
    // Cancel, and also Escape, which QMessageBox maps to the Cancel button.
    default:
      return Unsaved::kCancel;
  }
}

QString ProgramFileName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace window
