// What the window draws over the form's plot, which stays as Draw paints it:
// a labelled time axis in the plot's bottom strip, the unit of the values
// (dB under the decibel axis) and the ticks of the decibel axis, and a note
// of the trace's warnings along the top. Drawn by Qt at the screen's own
// resolution, smooth at every device pixel ratio; mouse events pass through.
#pragma once

#include <vector>

#include <QString>
#include <QWidget>

namespace window {

class TImageView;

class TPlotOverlay : public QWidget {
  Q_OBJECT

public:
  // Lies over plot, following it; a child of its parent.
  explicit TPlotOverlay(TImageView* plot);

  // The plotted values: n of them from origin, step apart; bSeconds when the
  // step is in seconds, else in picture columns. bDecibel when they are
  // decibels between dMin and dMax.
  struct Axes {
    int n = 0;
    double dOrigin = 0.0;
    double dStep = 1.0;
    bool bSeconds = false;
    bool bDecibel = false;
    double dMin = 0.0;
    double dMax = 0.0;
    // A calibrated axis's unit, shown instead of "s" or "column" (x) and
    // beside the values (y); empty: none.
    QString xUnit, yUnit;
  };
  void SetAxes(const Axes& axes);
  // Nothing plotted: no axes.
  void ClearAxes() { SetAxes({}); }
  // The values the plot shows. Where the screen shows each of the raster's
  // pixels as a square of several device pixels, the curve is drawn again
  // over the plot area at the screen's own resolution, smooth; the labels
  // stay the raster's.
  void SetCurve(std::vector<double> values);
  void SetNote(const QString& note);
  const QString& Note() const { return m_note; }
  // The labels of the time axis as drawn last, left to right.
  const QStringList& TimeLabels() const { return m_timeLabels; }
  // The ticks of the decibel axis as drawn last, top to bottom.
  const QStringList& DecibelLabels() const { return m_decibelLabels; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void DrawCurve(QPainter& painter, double rasterToWidget);
  void DrawTimeAxis(QPainter& painter, double rasterToWidget, int strip);
  void DrawDecibelTicks(QPainter& painter, int strip);
  // The values' unit in the top right corner.
  void DrawUnit(QPainter& painter, const QString& unit);

  TImageView* m_plot;
  Axes m_axes;
  std::vector<double> m_curve;
  QString m_note;
  QStringList m_timeLabels;
  QStringList m_decibelLabels;
};

// A step of 1, 2 or 5 times a power of ten that gives about n ticks over span.
double NiceStep(double span, int n);

}  // namespace window
