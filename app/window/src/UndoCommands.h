// Undo and redo of the trace's settings. Every change of the trace, wherever
// it was made (a control of the form, the tool bar, the picture), ends in a
// new plot or a trace in the background; the history compares the form's
// settings then with the ones it holds and records the change as one command
// from the old value to the new.
// Undoing puts the old value back into the form, which traces again. A new
// or closed picture starts a new history.
#pragma once

#include <QObject>
#include <QUndoStack>

#include "TraceSettings.h"

class TForm1;

namespace window {

class TSettingsHistory : public QObject {
  Q_OBJECT

public:
  TSettingsHistory(TForm1* form, QObject* parent);

  QUndoStack* Stack() { return &m_stack; }
  // Forgets every change; the form's settings now are the first.
  void Reset();

private:
  // The form plotted anew: a change of its settings becomes a command.
  void Observe();
  // Puts settings into the form, which traces again.
  void Apply(const TTraceSettings& settings);

  class Command;

  TForm1* m_form;
  QUndoStack m_stack;
  TTraceSettings m_settings;  // the form's settings as last recorded
};

}  // namespace window
