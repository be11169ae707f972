#include "CurvesPanel.h"

#include <algorithm>
#include <cmath>

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Loupe.h"
#include "core/Colour.h"
#include "core/Mask.h"

namespace window {

namespace {

// How far from the click a pixel of the curve may lie, in picture pixels.
constexpr int kReach = 3;
// A pixel this much of the curve's colour, at least, belongs to it...
constexpr double kLeastCover = 0.25;
// ... when its colour lies this close to the blend, in 0 .. 255 steps.
constexpr double kMostResidual = 40.0;
constexpr std::uint32_t kPaper = 0xFFFFFF;
// A curve found again with another mask is the one of its colour within
// this distance (CIE76), as trace --curve COLOUR takes it.
constexpr double kSameColour = 25.0;

double Channel(std::uint32_t colour, int k) { return static_cast<double>(colour >> (8 * k) & 0xFF); }

// How much of colour is the curve's over the paper, and how far the pixel
// lies from that blend.
std::pair<double, double> Blend(std::uint32_t pixel, std::uint32_t curve) {
  double dot = 0, norm = 0;
  for (int k = 0; k < 3; ++k) {
    const double d = Channel(curve, k) - Channel(kPaper, k);
    dot += (Channel(pixel, k) - Channel(kPaper, k)) * d;
    norm += d * d;
  }
  const double a = norm > 0 ? std::clamp(dot / norm, 0.0, 1.0) : 0.0;
  double residual = 0;
  for (int k = 0; k < 3; ++k) {
    const double blend = Channel(kPaper, k) + a * (Channel(curve, k) - Channel(kPaper, k));
    residual += (Channel(pixel, k) - blend) * (Channel(pixel, k) - blend);
  }
  return {a, std::sqrt(residual)};
}

QPixmap Swatch(std::uint32_t colour) {
  QPixmap swatch(14, 14);
  swatch.fill(QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                     static_cast<int>(colour >> 16 & 0xFF)));
  return swatch;
}

// "2  #1f77b4  confidence 0.92" ("fill" after the colour for a fill's edge):
// narrow enough for the panel.
QString Caption(std::size_t number, const curves::Curve& c) {
  return QString("%1  %2%3  confidence %4")
      .arg(number)
      .arg(QString::fromStdString(colour::Format(c.colour)), c.bFill ? " fill" : "")
      .arg(c.confidence, 0, 'f', 2);
}

}  // namespace

TCurvesPanel::TCurvesPanel(QWidget* parent) : QDockWidget("Curves", parent) {
  setObjectName("CurvesPanel");  // for the remembered window state
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  List = new QListWidget(body);
  List->setToolTip("Tick a curve to trace it, several to export them together; a click on the "
                   "picture ticks the curve under it");
  Note = new QLabel(body);
  Note->setWordWrap(true);
  Loupe = new TLoupe(body);
  layout->addWidget(List, 1);
  layout->addWidget(Note);
  layout->addWidget(Loupe, 0, Qt::AlignHCenter);
  setWidget(body);
  connect(List, &QListWidget::itemChanged, this, &TCurvesPanel::ItemChanged);
}

void TCurvesPanel::Forget() { m_bFound = false; }

void TCurvesPanel::Show(const pic::TBitmap* bitmap, const std::shared_ptr<const trace::Mask>& mask,
                        const std::vector<std::size_t>& ticked) {
  if (!bitmap || bitmap->Width() == 0) return;
  if (!m_bFound || mask != m_mask) Find(*bitmap, mask);
  if (m_bListed) {
    m_bListed = false;
    const QSignalBlocker block(List);
    List->clear();
    const std::vector<std::string> lines = curves::ListCurves(m_found);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      auto* item = new QListWidgetItem(QIcon(Swatch(m_found.curves[i].colour)), Caption(i + 1, m_found.curves[i]));
      item->setToolTip(QString::fromStdString(lines[i]));  // the whole line of imgenv curves
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      List->addItem(item);
    }
    Note->setText(QString::fromStdString(m_found.curves.empty() ? curves::NoCurve(m_found)
                                                                : curves::DescribeSetAside(m_found.aside)));
  }
  m_ticked = ticked;
  const QSignalBlocker block(List);
  for (int i = 0; i < List->count(); ++i) {
    const bool bTicked = std::find(ticked.begin(), ticked.end(), static_cast<std::size_t>(i)) != ticked.end();
    List->item(i)->setCheckState(bTicked ? Qt::Checked : Qt::Unchecked);
  }
}

void TCurvesPanel::Find(const pic::TBitmap& bitmap, const std::shared_ptr<const trace::Mask>& mask) {
  if (mask) {
    trace::MaskedRows rows(bitmap, *mask);
    m_found = curves::FindCurves(rows);
  } else {
    m_found = curves::FindCurves(bitmap);
  }
  m_mask = mask;
  m_bFound = true;
  m_bListed = true;
}

std::vector<std::size_t> TCurvesPanel::Refind(const pic::TBitmap& bitmap, const std::shared_ptr<const trace::Mask>& mask,
                                              const std::vector<std::size_t>& ticked) {
  std::vector<std::uint32_t> colours;
  for (std::size_t i : ticked)
    if (m_bFound && i < m_found.curves.size()) colours.push_back(m_found.curves[i].colour);
  Find(bitmap, mask);
  std::vector<std::size_t> now;
  for (std::uint32_t c : colours) {
    const colour::Lab want = colour::ToLab(c);
    double best = kSameColour;
    std::optional<std::size_t> nearest;
    for (std::size_t i = 0; i < m_found.curves.size(); ++i)
      if (const double d = colour::DeltaE76(want, colour::ToLab(m_found.curves[i].colour)); d <= best)
        best = d, nearest = i;
    if (nearest && std::find(now.begin(), now.end(), *nearest) == now.end()) now.push_back(*nearest);
  }
  return now;
}

void TCurvesPanel::ItemChanged(QListWidgetItem* item) {
  const auto i = static_cast<std::size_t>(List->row(item));
  std::erase(m_ticked, i);
  // The curve ticked last is the one traced and shown.
  if (item->checkState() == Qt::Checked) m_ticked.insert(m_ticked.begin(), i);
  emit Ticked(m_ticked);
}

std::optional<std::size_t> TCurvesPanel::CurveAt(const pic::TBitmap& bitmap, int x, int y) const {
  std::optional<std::size_t> best;
  double bestCover = kLeastCover;
  for (std::size_t i = 0; i < m_found.curves.size(); ++i) {
    const curves::Curve& c = m_found.curves[i];
    if (x < c.first - kReach || x > c.last + kReach) continue;
    for (int py = std::max(0, y - kReach); py <= std::min(bitmap.Height() - 1, y + kReach); ++py)
      for (int px = std::max(0, x - kReach); px <= std::min(bitmap.Width() - 1, x + kReach); ++px) {
        const auto [cover, residual] = Blend(bitmap.Pixel(px, py), c.colour);
        if (residual <= kMostResidual && cover > bestCover) bestCover = cover, best = i;
      }
  }
  return best;
}

}  // namespace window
