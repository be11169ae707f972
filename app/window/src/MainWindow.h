// The program's window: the main form below the picture it traced, with a
// menu bar, a status line, drag and drop, recent files and remembered
// settings around it.
#pragma once

#include <memory>
#include <vector>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include "export/Choice.h"
#include "export/Export.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QSplitter;
class QToolBar;
namespace blk { class Block; }
namespace trace { class Mask; }
class TForm1;

namespace window {

class TCurvesPanel;
class TMaskBrush;
class TOverlayControls;
class TPictureView;
class TPlotOverlay;
class TSettingsHistory;
class TToneDialog;
class TTraceBar;

class TMainWindow : public QMainWindow {
  Q_OBJECT

public:
  explicit TMainWindow(QWidget* parent = nullptr);
  ~TMainWindow() override;

  // Loads a picture as the Open command does; false when it was not loaded.
  bool OpenPicture(const QString& fileName);

  TForm1* Form;
  TPictureView* PictureView;
  TTraceBar* TraceBar;
  QSplitter* Splitter;
  QLabel* Summary;  // picture size, number of values, min and max
  TCurvesPanel* CurvesPanel;
  TMaskBrush* MaskBrush;
  TOverlayControls* OverlayControls;
  // Shown while a trace goes on in the background.
  QProgressBar* TraceProgress;
  // The axes and the trace's warnings over the form's plot.
  TPlotOverlay* PlotOverlay;
  // Render Tone's dialog while it is open.
  QPointer<TToneDialog> ToneDialog;
  // Undo and redo of every change of the trace.
  TSettingsHistory* History;

  QAction* OpenAction;
  QAction* SaveAction;
  QAction* ExportAction;
  QAction* RenderAction;
  QAction* CloseAction;
  QAction* QuitAction;
  QAction* ZoomInAction;
  QAction* ZoomOutAction;
  QAction* FitAction;
  QAction* DecibelAxisAction;
  QAction* AboutAction;
  QAction* UndoAction;
  QAction* RedoAction;
  QAction* PasteAction;
  QMenu* RecentMenu;
  // The chart's menu and tool bar: the axes calibrated by hand or read from
  // the picture, and a photographed sheet flattened.
  QMenu* ChartMenu;
  QToolBar* ChartBar;
  QAction* CalibrateAction;
  QAction* ReadAxesAction;
  QAction* ClearCalibrationAction;
  QAction* FlattenSheetAction;
  // Escape: the points picked for a calibration let go.
  QAction* CancelPicksAction;

  // The most recent picture first.
  QStringList RecentFiles() const;
  static constexpr int kMaxRecentFiles = 8;
  // A trace in the background this long shows the progress bar.
  static constexpr int kProgressDelayMs = 300;

  // The caption of the window before any picture is loaded.
  static QString AppTitle();

protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  void CreateMenus();
  void CreateEditMenu();
  // Nothing to lose, or the user saved the changes or let them go; false
  // keeps the picture (Cancel, or a save that did not happen).
  bool MayDiscard();
  // Close: the picture and its trace go, the window stays.
  void ClosePicture();
  // Ctrl+V: the clipboard's picture, or the picture file it names.
  void PastePicture();
  // The trace's warnings, or why it found nothing, as the command line words them.
  QString TraceMessages() const;
  void RestoreSettings();
  void SaveSettings() const;
  void RememberPicture(const QString& fileName);
  void RebuildRecentMenu();
  void ShowPicture(const QString& fileName);
  // The trace or its shape changed: the overlay, the summary and the title.
  void Replotted();
  // The time axis and the decibel ticks of the plotted envelope.
  void ShowAxes(blk::Block& envelope);
  void Saved(const QString& fileName);
  void ShowHover(int column, int height);
  void ConnectTraceBar();
  // The tools of MainWindowTools.cpp.
  void CreateTools();
  // A click on the picture: the curve under it ticked, else its colour the pen.
  void PickAt(int x, int y);
  // A new mask (null: none), the curves ticked kept by their colour.
  void SetMask(std::shared_ptr<const trace::Mask> mask);
  void ToolsPictureChanged(const QString& fileName);
  void ToolsReplotted();
  // The mask beside the envelope just saved; a message when it could not be.
  void SaveMaskBeside(const QString& envelope);
  // The calibration of MainWindowCalibration.cpp: two points picked on each
  // axis, their values typed in the dialog; or the axes read from the picture.
  void CreateCalibration();
  void StartCalibration();
  void CancelCalibration();
  void Pick(QPoint pixel);
  // What to click next, in the status line until the points are picked.
  void Prompt(const QString& prompt);
  void ReadAxes();
  // The picked points, or the calibration's, marked over the picture.
  void ShowCalibration();
  // Calibrating and reading the axes need a picture as it is; false after
  // a message.
  bool MayCalibrate(const QString& what);
  // The sheet stage of MainWindowSheet.cpp: on or off, and its corners shown
  // and dragged.
  void CreateSheet();
  void MoveCorner(int corner, QPoint pixel);
  void ShowSheet();
  void ShowAbout();
  void ExportEnvelope();
  // The envelope exported to fileName, or with several curves ticked each
  // curve's to fileName numbered NAME-1, NAME-2, ... as imgenv curves numbers
  // them. Throws imgenv::Error.
  void ExportCurves(blk::Block& envelope, const exports::ExportChoice& choice, const QString& fileName);
  void RenderTone();
  // The tone dialog takes the envelope as it is now.
  void ToneFollows();
  // The first picture of a window that has no remembered size: the window
  // grows to show it whole, up to 80% of the screen.
  void SizeToPicture();
  // The loaded picture's folder and name with another extension.
  QString BesidePicture(const QString& extension) const;
  // The envelope to export; false, after a message, before any trace.
  bool EnvelopeToExport(blk::Block& bOut);
  void UpdateTitle();

  QString m_pictureName;
  QString m_picturePath;
  // The envelope as shown, and as last saved: the title's mark compares them.
  std::vector<double> m_envelope;
  std::vector<double> m_saved;
  std::vector<QPoint> m_picks;  // x1, x2, y1, y2 as they are clicked
  bool m_bPicking = false;
  QString m_statusBeforePicks;
  QString m_status;  // the line shown while the mouse is not over the picture
  QString m_warning;  // of the last trace
  bool m_bSized = false;  // to a picture or a remembered size
  exports::Format m_exportFormat = exports::Format::kCsv;  // the last one exported
};

}  // namespace window
