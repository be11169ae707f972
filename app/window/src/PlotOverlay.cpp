/*
 * Draws axes, ticks, a note and, where the raster is magnified, the curve itself on a transparent
 * widget stacked above the plot. The setters only store their values and ask for a repaint;
 * paintEvent then draws from them and from the plot's note, pixel size and canvas at that moment.
 * It works out the height of the plot's label strips once in widget pixels and hands it to the
 * axis methods, so that their marks line up with the raster below.
 */
#include "PlotOverlay.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "ImageView.h"
#include "raster/Image.h"

namespace window {
namespace {

// The height of Draw's label strips in raster pixels: its font's line and 4.
int StripHeight(TImageView& plot) { return plot.Image()->Canvas()->TextHeight("0") + 4; }

QString Label(double value) { return QString::number(value, 'g', 6); }

}  // namespace

// Rounds span / n up to the next 1, 2, 5 or 10 times a power of ten, so the ticks come no denser
// than asked. A span of 60 with n = 4 gives 15, power 10, and so 20.
double NiceStep(double span, int n) {
  // Written as a negation so that a NaN span lands here too, before the logarithm.
  if (!(span > 0.0) || n < 1) return 1.0;
  const double rough = span / n;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double m : {1.0, 2.0, 5.0})
    if (m * power >= rough) return m * power;
  // Reached when the rough step lies above 5 times the power: 48 over 6 is 8, which becomes 10.
  return 10.0 * power;
}

TPlotOverlay::TPlotOverlay(TImageView* plot) : QWidget(plot->parentWidget()), m_plot(plot) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setGeometry(plot->geometry());
  // The plot is a sibling, whose moves and resizes Qt does not report to this widget, so they are
  // watched here.
  plot->installEventFilter(this);
  raise();
}

void TPlotOverlay::SetAxes(const Axes& axes) {
  m_axes = axes;
  update();
}

void TPlotOverlay::SetCurve(std::vector<double> values) {
  m_curve = std::move(values);
  update();
}

void TPlotOverlay::SetNote(const QString& note) {
  m_note = note;
  update();
}

bool TPlotOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_plot && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
    setGeometry(m_plot->geometry());
    raise();
  }
  // Passed on, not swallowed, so that the plot still handles its own resize.
  return QWidget::eventFilter(watched, event);
}

void TPlotOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // A raster pixel covers PixelSize() device pixels each way.
  const double rasterToWidget = m_plot->PixelSize() / devicePixelRatioF();
  // Cut to whole pixels: a strip of 17 raster pixels at PixelSize 3 and device ratio 2 is 25.5,
  // taken as 25.
  const int strip = static_cast<int>(StripHeight(*m_plot) * rasterToWidget);
  // Cleared before the conditions below, so a paint that skips an axis leaves its list empty
  // instead of stale.
  m_timeLabels.clear();
  m_decibelLabels.clear();
  // The curve goes first because it fills the whole plot area and would cover the ticks.
  if (m_plot->Note().isEmpty() && m_plot->PixelSize() > 1) DrawCurve(painter, rasterToWidget);
  // With a single value the axis would have no length, and DrawTimeAxis divides by it.
  if (m_plot->Note().isEmpty() && m_axes.n >= 2) {
    DrawTimeAxis(painter, rasterToWidget, strip);
    if (m_axes.bDecibel) DrawDecibelTicks(painter, strip);
    else if (!m_axes.yUnit.isEmpty()) DrawUnit(painter, m_axes.yUnit);
  }
  if (m_note.isEmpty()) return;
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  const QRect room = rect().adjusted(8, strip + 4, -8, -strip - 4);
  // Measured with the same room and flags as the text is drawn with, so the frame fits the wrapped
  // lines.
  const QRect box = painter.fontMetrics()
                        .boundingRect(room, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, m_note)
                        .adjusted(-6, -3, 6, 3);
  painter.fillRect(box, QColor(255, 244, 200, 230));
  painter.setPen(QColor(120, 60, 0));
  painter.drawRect(box);
  painter.drawText(room, Qt::AlignTop | Qt::AlignHCenter | Qt::TextWordWrap, m_note);
}

// Draw's plot area and curve (without a grid) again, through the points
// Draw puts its lines through, unrounded: the area silver, the zero line,
// the samples joined, circled where they lie far apart.
void TPlotOverlay::DrawCurve(QPainter& painter, double rasterToWidget) {
  const std::size_t n = m_curve.size();
  if (n < 2) return;
  double lo = 0.0, hi = 0.0;
  bool bAny = false;
  // The first finite value seeds both ends of the range; NaN and infinities take no part.
  for (const double v : m_curve) {
    if (!std::isfinite(v)) continue;
    lo = bAny ? std::min(lo, v) : v;
    hi = bAny ? std::max(hi, v) : v;
    bAny = true;
  }
  if (!bAny || lo == hi) return;  // Draw draws no curve either
  // Values on both sides of zero get a symmetric range: -1 .. 3 becomes -3 .. 3, which puts the
  // zero line in the middle.
  const bool bZero = lo * hi < 0;
  if (bZero) {
    hi = std::max(std::abs(hi), std::abs(lo));
    lo = -hi;
  }
  const raster::TImage& image = *m_plot->Image();
  const double W = image.Width(), H = image.Height(), h = StripHeight(*m_plot);
  // Raster pixels per unit of value and per sample. The early returns above keep both divisors
  // from being zero.
  const double ys = (H - 2 * h) / (hi - lo), xs = W / double(n - 1);
  const double r = rasterToWidget;
  const QRectF area(0, h * r, W * r, (H - 2 * h) * r);
  painter.save();
  painter.setClipRect(area);
  // Hides the raster's own curve, which would otherwise show beside the smooth one.
  painter.fillRect(area, QColor(0xC0, 0xC0, 0xC0));
  painter.setPen(QPen(Qt::black, r));
  // Through the middle of the raster pixel Draw strokes.
  auto at = [&](std::size_t k, double v) {
    return QPointF((static_cast<double>(k) * xs + 0.5) * r, ((hi - v) * ys + h + 0.5) * r);
  };
  if (bZero) painter.drawLine(QPointF(0, (hi * ys + h + 0.5) * r), QPointF(W * r, (hi * ys + h + 0.5) * r));
  QPainterPath path;
  // False after a gap: the next finite value then starts a new piece, so no line bridges missing
  // samples.
  bool bJoin = false;
  for (std::size_t k = 0; k < n; ++k) {
    if (!std::isfinite(m_curve[k])) {
      bJoin = false;
      continue;
    }
    if (bJoin) path.lineTo(at(k, m_curve[k]));
    else path.moveTo(at(k, m_curve[k]));
    bJoin = true;
  }
  painter.drawPath(path);
  if (xs > 3) {
    painter.setBrush(QColor(0xC0, 0xC0, 0xC0));
    for (std::size_t k = 0; k < n; ++k)
      if (std::isfinite(m_curve[k])) painter.drawEllipse(at(k, m_curve[k]), 2 * r, 2 * r);
  }
  painter.restore();
}

void TPlotOverlay::DrawTimeAxis(QPainter& painter, double rasterToWidget, int strip) {
  const Axes& a = m_axes;
  const double first = a.dOrigin, last = a.dOrigin + (a.n - 1) * a.dStep;
  const double step = NiceStep(last - first, 6);
  const QFontMetrics metrics(painter.font());
  // Centres the letters' ascent in the strip.
  const int baseline = height() - (strip - metrics.ascent()) / 2;
  // Right of Draw's bottom label, which starts at its fifth pixel.
  const int left = static_cast<int>(60 * rasterToWidget);
  const QString unit = !a.xUnit.isEmpty() ? a.xUnit : a.bSeconds ? "s" : "column";
  const int unitLeft = width() - metrics.horizontalAdvance(unit) - 4;
  painter.setPen(Qt::black);
  painter.drawText(unitLeft, baseline, unit);
  const double plotWidth = width();
  // Ticks lie on multiples of step, not at the first value. For 0 .. 1 the step is 0.2; the small
  // tolerance keeps the tick at 1 although the repeated additions round.
  for (double t = std::ceil(first / step) * step; t <= last + step * 1e-9; t += step) {
    const double x = (t - first) / (last - first) * plotWidth;
    // A sum that should be zero may come out as a tiny remainder, which would be printed with an
    // exponent.
    const QString text = Label(std::abs(t) < step * 1e-9 ? 0.0 : t);
    const int half = metrics.horizontalAdvance(text) / 2;
    // A label that would run into the left label or the unit is dropped with its tick, and does
    // not enter the list.
    if (x - half < left || x + half > unitLeft - 6) continue;
    painter.drawLine(QPointF(x, height() - strip), QPointF(x, height() - strip + 3));
    painter.drawText(QPointF(x - half, baseline), text);
    m_timeLabels << text;
  }
}

void TPlotOverlay::DrawUnit(QPainter& painter, const QString& unit) {
  const QFontMetrics metrics(painter.font());
  painter.setPen(Qt::black);
  painter.drawText(width() - metrics.horizontalAdvance(unit) - 4, metrics.ascent() + 1, unit);
}

void TPlotOverlay::DrawDecibelTicks(QPainter& painter, int strip) {
  const Axes& a = m_axes;
  const QFontMetrics metrics(painter.font());
  DrawUnit(painter, "dB");
  // Without a proper range only the unit is drawn.
  if (!(a.dMax > a.dMin)) return;
  // Draw's rows: the top value at the strip's edge, the bottom one a strip
  // above the bottom edge.
  const double top = strip, bottom = height() - strip;
  const double step = NiceStep(a.dMax - a.dMin, 4);
  painter.setPen(QColor(0, 0, 0, 160));
  // Runs downwards and leaves out both ends: for -60 .. 0 the step is 20, so only -20 and -40 are
  // marked.
  for (double v = std::floor(a.dMax / step) * step; v > a.dMin + step * 1e-9; v -= step) {
    if (v >= a.dMax - step * 1e-9) continue;
    const double y = top + (a.dMax - v) / (a.dMax - a.dMin) * (bottom - top);
    painter.drawLine(QPointF(width() - 6, y), QPointF(width(), y));
    const QString text = Label(std::abs(v) < step * 1e-9 ? 0.0 : v) + " dB";
    const QPointF at(width() - 8 - metrics.horizontalAdvance(text), y + metrics.ascent() / 2.0);
    // On a pale ground: readable where the curve runs through it.
    painter.fillRect(QRectF(at.x() - 2, at.y() - metrics.ascent(), metrics.horizontalAdvance(text) + 4,
                            metrics.height()),
                     QColor(255, 255, 255, 170));
    painter.drawText(at, text);
    m_decibelLabels << text;
  }
}

}  // namespace window
