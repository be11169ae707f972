#include "MessageBox.h"

#include <utility>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace window {
namespace {

MessageSink& Sink() {
  static MessageSink sink;
  return sink;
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

QString ProgramFileName() {
  return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

}  // namespace window
