#include "MessageBox.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace window {
namespace {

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
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  parent);
  box.setDefaultButton(QMessageBox::Save);
  // Alt keys of their own: the platform's texts for these buttons may have none.
  box.button(QMessageBox::Save)->setText("&Save");
  box.button(QMessageBox::Discard)->setText("&Discard");
  box.button(QMessageBox::Cancel)->setText("&Cancel");
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Save:
      return Unsaved::kSave;
    case QMessageBox::Discard:
      return Unsaved::kDiscard;
    default:
      return Unsaved::kCancel;
  }
}

QString ProgramFileName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace window
