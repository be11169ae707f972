// The File menu's way out to other tools: Export... and Render tone....
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStatusBar>

#include "export/Choice.h"
#include "export/Levels.h"
#include "io/Output.h"
#include "ExportDialog.h"
#include "FileDialog.h"
#include "Form1.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "ToneDialog.h"
#include "block/Block.h"
#include "core/OptionRules.h"
#include "core/Run.h"

namespace window {

QString TMainWindow::BesidePicture(const QString& extension) const {
  if (m_picturePath.isEmpty()) return {};
  const QFileInfo picture(m_picturePath);
  return picture.dir().filePath(picture.completeBaseName() + extension);
}

bool TMainWindow::EnvelopeToExport(blk::Block& bOut) {
  if (Form->BuildEnvelope(bOut)) return true;
  ShowMessage(this, Severity::Information, AppTitle(),
              "There is nothing to export yet: load a picture first.");
  return false;
}

void TMainWindow::ExportEnvelope() {
  blk::Block envelope;
  if (!EnvelopeToExport(envelope)) return;
  TExportDialog options(this);
  options.SetFormat(m_exportFormat);
  if (options.exec() != QDialog::Accepted) return;
  m_exportFormat = options.Format();
  exports::ExportChoice choice = options.Choice();
  // Without Log the envelope is the heights in pixels, no power ratios; with
  // a y axis calibrated it is the axis's values, named by its unit, as trace
  // --y-axis exports them.
  if (!Form->InDecibels()) choice.scale = exports::Scale::kLinear;
  const std::string& yUnit = Form->Calibration().yUnit;
  if (Form->Calibration().y && !Form->InDecibels() && !choice.levels && choice.settings.yUnit.empty() &&
      exports::IsPlainUnit(yUnit))
    choice.settings.yUnit = yUnit;
  // What the choice makes of the envelope is known before a file is asked
  // for: a choice that cannot be made is told first.
  try {
    exports::ApplyTime(envelope, choice);
  } catch (const imgenv::Error& e) {
    ShowMessage(this, Severity::Error, AppTitle(),
                "Cannot export the envelope: " + QString::fromStdString(e.Reason()) + ".");
    return;
  }
  const QString extension = QString::fromStdString(exports::ExtensionOf(choice));
  TFileDialog save(TFileDialog::Kind::Save, "Export envelope",
                   {QString("%1 files (*%2)").arg(exports::FormatName(m_exportFormat), extension)},
                   extension.mid(1));
  save.SetFileName(BesidePicture(extension));
  if (!save.Execute(this)) return;
  const QString fileName = save.FileName();
  try {
    ExportCurves(envelope, choice, fileName);
  } catch (const imgenv::Error& e) {
    // The file is named once, as the dialog shows it.
    ShowMessage(this, Severity::Error, AppTitle(),
                "Cannot export the envelope to " + QDir::toNativeSeparators(fileName) + ": " +
                    QString::fromStdString(e.Reason()) + ".");
    return;
  }
  m_status = "exported to " + QDir::toNativeSeparators(fileName);
  statusBar()->showMessage(m_status);
}

namespace {

// "DIR/NAME-k.EXT" for "DIR/NAME.EXT", as trace --curve all names them.
QString Numbered(const QString& fileName, std::size_t k) {
  const QFileInfo file(fileName);
  const QString suffix = file.suffix().isEmpty() ? QString() : "." + file.suffix();
  return file.dir().filePath(file.completeBaseName() + "-" + QString::number(k) + suffix);
}

}  // namespace

void TMainWindow::ExportCurves(blk::Block& envelope, const exports::ExportChoice& choice, const QString& fileName) {
  std::vector<std::size_t> curves = Form->Options().curves;
  if (curves.size() < 2) {
    io::Output file(QFile::encodeName(fileName).toStdString());
    exports::WriteExport(envelope, m_exportFormat, choice, file);
    file.Commit();
    return;
  }
  // Several curves ticked: one file each, numbered as imgenv curves numbers
  // them, all written before any is renamed into place.
  std::sort(curves.begin(), curves.end());
  std::vector<std::unique_ptr<io::Output>> files;
  for (std::size_t i : curves) {
    core::Request request{core::WithCurves(Form->Options(), {i}), Form->Shaping(), Form->Calibration()};
    core::Result result = core::Run(*Form->Picture(), request);
    exports::ApplyTime(result.envelope, choice);
    files.push_back(std::make_unique<io::Output>(QFile::encodeName(Numbered(fileName, i + 1)).toStdString()));
    exports::WriteExport(result.envelope, m_exportFormat, choice, *files.back());
  }
  for (const auto& file : files) file->Commit();
}

void TMainWindow::RenderTone() {
  blk::Block envelope;
  if (!EnvelopeToExport(envelope)) return;
  if (!ToneDialog) {
    ToneDialog = new TToneDialog(this, exports::SeriesOf(envelope), BesidePicture(".wav"));
    ToneDialog->setAttribute(Qt::WA_DeleteOnClose);
  }
  // Beside the window, not over it: the trace can be edited while it plays.
  ToneDialog->show();
  ToneDialog->raise();
  ToneDialog->activateWindow();
}

void TMainWindow::ToneFollows() {
  blk::Block envelope;
  if (ToneDialog && Form->BuildEnvelope(envelope)) ToneDialog->SetSeries(exports::SeriesOf(envelope));
}

}  // namespace window
