// Message boxes of the window. Tests replace them by a sink of their own so
// that nothing waits for a click.
#pragma once

#include <functional>

#include <QString>

class QWidget;

namespace window {

// Receives the caption and the text of a message instead of the message box.
using MessageSink = std::function<void(const QString& caption, const QString& text)>;

// Installs a sink and returns the previous one; an empty sink restores the box.
MessageSink SetMessageSink(MessageSink sink);

enum class Severity { Information, Error };

// A modal box with the caption and the text, closed by OK.
void ShowMessage(QWidget* parent, Severity severity, const QString& caption,
                 const QString& text);

// What to do with changes that are not saved yet.
enum class Unsaved { kSave, kDiscard, kCancel };
// Answers the question instead of the message box.
using UnsavedAnswer = std::function<Unsaved(const QString& caption, const QString& text)>;
// Installs an answer and returns the previous one; an empty one restores the box.
UnsavedAnswer SetUnsavedAnswer(UnsavedAnswer answer);

// A modal box with the caption and the question, answered by Save, Discard
// or Cancel (Escape).
Unsaved AskUnsaved(QWidget* parent, const QString& caption, const QString& text);

// The program's file name ("imgenv"), the caption of assertion reports.
QString ProgramFileName();

}  // namespace window
