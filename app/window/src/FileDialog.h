// The form's two file dialogs on QFileDialog, run on demand. Tests answer them
// through a seam instead of a person.
#pragma once

#include <functional>
#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

class QWidget;

namespace window {

class TFileDialog {
public:
  enum class Kind { Open, Save };

  // Open: the file must exist. Save: asks before overwriting an existing file.
  // nameFilters are Qt name filters ("Envelope files (*.env)"), the first one
  // selected; defaultSuffix is appended to a name typed without one.
  TFileDialog(Kind kind, QString title, QStringList nameFilters, QString defaultSuffix);

  // Runs the dialog modally; true when a file was chosen, then in FileName().
  bool Execute(QWidget* parent);
  const QString& FileName() const { return m_fileName; }
  // The file the dialog proposes next time: it opens in its folder with its
  // name filled in.
  void SetFileName(QString fileName) { m_fileName = std::move(fileName); }
  // The folder the dialog opens in while no file is proposed.
  void SetDirectory(QString directory) { m_directory = std::move(directory); }
  const QString& Directory() const { return m_directory; }

  Kind GetKind() const { return m_kind; }
  const QString& Title() const { return m_title; }
  const QStringList& NameFilters() const { return m_nameFilters; }
  const QString& DefaultSuffix() const { return m_defaultSuffix; }

  // Answers a dialog in place of the user: the chosen file name, or nothing
  // for Cancel.
  using Answer = std::function<std::optional<QString>(const TFileDialog& dialog)>;
  // Installs an answer and returns the previous one; an empty one restores
  // the real dialogs.
  static Answer SetAnswer(Answer answer);

private:
  Kind m_kind;
  QString m_title;
  QStringList m_nameFilters;
  QString m_defaultSuffix;
  QString m_fileName;
  QString m_directory;
};

// "Source Image": every picture format the reader takes, and Windows bitmaps
// alone as a second filter.
TFileDialog MakeOpenDialog();
// "Save sound envelope": envelope files.
TFileDialog MakeSaveDialog();

}  // namespace window
