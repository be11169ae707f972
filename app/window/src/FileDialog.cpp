#include "FileDialog.h"

#include <utility>

#include <QFileDialog>

namespace window {
namespace {

TFileDialog::Answer& AnswerHook() {
  static TFileDialog::Answer answer;
  return answer;
}

// "Pictures (*.bmp *.png ...)": the names of the formats the reader takes. It
// tells them by their content; these patterns only choose what the dialog
// lists. XBM is not among them: the reader refuses it.
QString AllPicturesFilter() {
  static const char* const kPatterns[] = {
      "*.bmp", "*.dib", "*.png", "*.jpg", "*.jpeg", "*.jpe", "*.gif", "*.tif", "*.tiff",
      "*.webp", "*.ico", "*.cur", "*.icns", "*.xpm", "*.pbm", "*.pgm", "*.ppm", "*.pnm",
      "*.wbmp"};
  QStringList patterns;
  for (const char* pattern : kPatterns) patterns << pattern;
  return "Pictures (" + patterns.join(' ') + ")";
}

}  // namespace

TFileDialog::TFileDialog(Kind kind, QString title, QStringList nameFilters,
                         QString defaultSuffix)
    : m_kind(kind),
      m_title(std::move(title)),
      m_nameFilters(std::move(nameFilters)),
      m_defaultSuffix(std::move(defaultSuffix)) {}

TFileDialog::Answer TFileDialog::SetAnswer(Answer answer) {
  return std::exchange(AnswerHook(), std::move(answer));
}

bool TFileDialog::Execute(QWidget* parent) {
  if (AnswerHook()) {
    const std::optional<QString> chosen = AnswerHook()(*this);
    if (!chosen) return false;
    m_fileName = *chosen;
    return true;
  }
  QFileDialog dialog(parent, m_title);
  dialog.setNameFilters(m_nameFilters);
  dialog.setDefaultSuffix(m_defaultSuffix);
  if (!m_directory.isEmpty()) dialog.setDirectory(m_directory);
  if (!m_fileName.isEmpty()) dialog.selectFile(m_fileName);
  if (m_kind == Kind::Open) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    // Qt asks before overwriting unless told otherwise.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  m_fileName = dialog.selectedFiles().constFirst();
  return true;
}

TFileDialog MakeOpenDialog() {
  return TFileDialog(TFileDialog::Kind::Open, "Source Image",
                     {AllPicturesFilter(), "Bitmap Image (*.bmp)"}, "bmp");
}

TFileDialog MakeSaveDialog() {
  return TFileDialog(TFileDialog::Kind::Save, "Save sound envelope",
                     {"Envelope files (*.env)"}, "env");
}

}  // namespace window
