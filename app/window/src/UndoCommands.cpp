#include "UndoCommands.h"

#include <utility>

#include <QUndoCommand>

#include "Form1.h"

namespace window {

// One change from one value of the settings to another.
class TSettingsHistory::Command : public QUndoCommand {
public:
  Command(TSettingsHistory* history, TTraceSettings before, TTraceSettings after)
      : QUndoCommand(ChangeName(before, after)),
        m_history(history),
        m_before(std::move(before)),
        m_after(std::move(after)) {}

  void undo() override { m_history->Apply(m_before); }
  void redo() override {
    // Pushed once the form had made the change already.
    if (std::exchange(m_bFirst, false)) return;
    m_history->Apply(m_after);
  }

private:
  TSettingsHistory* m_history;
  TTraceSettings m_before;
  TTraceSettings m_after;
  bool m_bFirst = true;
};

TSettingsHistory::TSettingsHistory(TForm1* form, QObject* parent)
    : QObject(parent), m_form(form), m_settings(form->Settings()) {
  connect(form, &TForm1::Replotted, this, &TSettingsHistory::Observe);
  // A change traced in the background is recorded when it is asked for.
  connect(form, &TForm1::TracingChanged, this, [this](bool bOn) {
    if (bOn) Observe();
  });
}

void TSettingsHistory::Reset() {
  m_stack.clear();
  m_settings = m_form->Settings();
}

void TSettingsHistory::Observe() {
  TTraceSettings now = m_form->Settings();
  if (now == m_settings) return;
  m_stack.push(new Command(this, std::exchange(m_settings, now), now));
}

void TSettingsHistory::Apply(const TTraceSettings& settings) {
  m_settings = settings;
  m_form->SetSettings(settings);
}

}  // namespace window
