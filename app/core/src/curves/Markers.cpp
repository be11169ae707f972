// Finding markers and joining them.
#include "curves/Markers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace curves {

namespace {

// A marker is about as wide as high, this much of its box ink (an x is
// the sparsest), at least this many pixels across and at most this part of
// the plot's height.
constexpr double kAspect = 2.0;
constexpr double kLeastFill = 0.25;
constexpr int kLeastSize = 3;
constexpr int kLeastPixels = 5;
// A marker stands on paper: at most this share of the ring around its box
// is another pen's stroke (the rim of another stroke, a speck on a line is
// no marker).
constexpr double kOnOthers = 0.2;
constexpr double kMostSize = 0.125;
// Markers of one curve are within this factor of their median size.
constexpr double kSizeFactor = 1.6;
// A blob with another this close beside it (in its sizes) is a letter.
constexpr double kBeside = 0.6;
// At least this many markers, reaching across this part of the plot and
// over rows spread by at least their size.
constexpr std::size_t kLeastMarkers = 5;
constexpr double kAcross = 0.3;
// At most these shares of the markers follow the one before over the same
// columns, or at the same top or bottom row.
constexpr double kStacked = 0.2;
constexpr double kLevel = 0.5;
// A path of the markers' pen this much of their span long has joined them
// itself (dashes, markers on a line).
constexpr double kPathed = 0.8;
// A chain is part of the markers when this share of its runs lie on them.
constexpr double kPart = 0.7;

int Size(const Component& c) { return std::max(c.Width(), c.Height()); }

bool Blob(const Component& c, const trace::Rect& plot) {
  const int w = c.Width(), h = c.Height();
  return c.x0 >= plot.x && c.x1 < plot.x + plot.width && c.y0 >= plot.y && c.y1 < plot.y + plot.height &&
         w <= kAspect * h && h <= kAspect * w && Size(c) >= kLeastSize && Size(c) <= kMostSize * plot.height &&
         c.nPixels >= kLeastFill * w * h && c.nPixels >= kLeastPixels;
}

// Whether the ring around blob c's box is mostly paper or its own pen's.
bool OnPaper(const Labels& l, const Component& c) {
  int ring = 0, others = 0;
  auto look = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= l.width || y >= l.height) return;
    ++ring;
    const std::size_t i = l.Index(x, y);
    others += l.pen[i] >= 0 && l.pen[i] != c.pen;
  };
  for (int x = c.x0 - 1; x <= c.x1 + 1; ++x) look(x, c.y0 - 1), look(x, c.y1 + 1);
  for (int y = c.y0; y <= c.y1; ++y) look(c.x0 - 1, y), look(c.x1 + 1, y);
  return others <= kOnOthers * ring;
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Whether blob a has blob b close beside it, as letters of a word are.
bool Beside(const Component& a, const Component& b) {
  const double reach = kBeside * Size(a);
  const bool bRows = b.y0 <= a.y1 && b.y1 >= a.y0;
  return bRows && b.x0 <= a.x1 + reach && b.x1 >= a.x0 - reach;
}

// The markers of pen k, in x order; empty when it has none.
std::vector<int> MarkersOf(const Labels& l, const Pieces& pieces, int k, const trace::Rect& plot) {
  std::vector<int> blobs;
  for (std::size_t i = 0; i < pieces.components.size(); ++i)
    if (const Component& c = pieces.components[i]; c.pen == k && Blob(c, plot) && OnPaper(l, c))
      blobs.push_back(static_cast<int>(i));
  if (blobs.size() < kLeastMarkers) return {};
  auto of = [&](int i) -> const Component& { return pieces.components[static_cast<std::size_t>(i)]; };
  std::vector<double> sizes;
  for (int i : blobs) sizes.push_back(Size(of(i)));
  const double typical = Median(sizes);
  std::vector<int> alike;
  for (int i : blobs)
    if (Size(of(i)) <= kSizeFactor * typical && Size(of(i)) * kSizeFactor >= typical) alike.push_back(i);
  std::vector<int> apart;
  for (int i : alike)
    if (std::none_of(alike.begin(), alike.end(), [&](int j) { return j != i && Beside(of(i), of(j)); })) apart.push_back(i);
  if (apart.size() < kLeastMarkers) return {};
  std::sort(apart.begin(), apart.end(), [&](int a, int b) { return of(a).x0 + of(a).x1 < of(b).x0 + of(b).x1; });
  int lo = of(apart.front()).y0, hi = of(apart.front()).y1;
  for (int i : apart) lo = std::min(lo, of(i).y0), hi = std::max(hi, of(i).y1);
  const int across = of(apart.back()).x1 - of(apart.front()).x0 + 1;
  if (across < kAcross * plot.width || hi - lo + 1 < 2 * typical) return {};
  // A curve's markers follow one another in x at heights that change; a
  // column of labels stacks them, a row of labels keeps one height.
  int stacked = 0, level = 0;
  for (std::size_t i = 1; i < apart.size(); ++i) {
    const Component& a = of(apart[i - 1]);
    const Component& b = of(apart[i]);
    stacked += b.x0 <= a.x1;
    level += b.y0 == a.y0 || b.y1 == a.y1;
  }
  const double pairs = static_cast<double>(apart.size() - 1);
  if (stacked > kStacked * pairs || level > kLevel * pairs) return {};
  return apart;
}

// The chain of the markers: each marker's runs, column by column.
Chain Join(const Labels& l, const Pieces& pieces, const std::vector<int>& markers, int k) {
  Chain chain;
  chain.pen = k;
  chain.bMarkers = true;
  for (int id : markers) {
    const Component& c = pieces.components[static_cast<std::size_t>(id)];
    for (int x = c.x0; x <= c.x1; ++x) {
      if (!chain.runs.empty() && chain.runs.back().x >= x) continue;  // markers overlapping in x
      int first = -1, last = -1;
      double weight = 0, moment = 0;
      for (int y = c.y0; y <= c.y1; ++y) {
        const std::size_t i = l.Index(x, y);
        if (pieces.of[i] != id || !l.Is(i, k)) continue;
        if (first < 0) first = y;
        last = y, weight += l.Share(i), moment += static_cast<double>(l.Share(i)) * y;
      }
      if (first < 0) continue;
      if (!chain.runs.empty() && x > chain.runs.back().x + 1) ++chain.nBridges, chain.nBridged += x - chain.runs.back().x - 1;
      chain.runs.push_back({x, first, last, static_cast<float>(moment / weight), id});
    }
  }
  return chain;
}

}  // namespace

std::vector<Chain> FindMarkers(const Labels& labels, const Pieces& pieces, const trace::Rect& plot) {
  int nPens = 0;
  for (const Component& c : pieces.components) nPens = std::max(nPens, c.pen + 1);
  std::vector<Chain> out;
  for (int k = 0; k < nPens; ++k)
    if (const std::vector<int> markers = MarkersOf(labels, pieces, k, plot); !markers.empty()) {
      Chain c = Join(labels, pieces, markers, k);
      if (c.runs.size() >= kLeastMarkers) out.push_back(std::move(c));
    }
  return out;
}

void MarkersOrPaths(std::vector<Chain>& chains) {
  auto span = [](const Chain& c) { return c.runs.back().x - c.runs.front().x + 1; };
  std::vector<std::set<int>> markers;  // the pieces of each pen's markers kept
  std::erase_if(chains, [&](const Chain& m) {
    if (!m.bMarkers) return false;
    const bool bPathed = std::any_of(chains.begin(), chains.end(), [&](const Chain& c) {
      return !c.bMarkers && c.pen == m.pen && span(c) >= kPathed * span(m);
    });
    if (bPathed) return true;
    if (markers.size() <= static_cast<std::size_t>(m.pen)) markers.resize(static_cast<std::size_t>(m.pen) + 1);
    for (const Run& r : m.runs) markers[static_cast<std::size_t>(m.pen)].insert(r.piece);
    return false;
  });
  std::erase_if(chains, [&](const Chain& c) {
    if (c.bMarkers || markers.size() <= static_cast<std::size_t>(c.pen)) return false;
    const std::set<int>& of = markers[static_cast<std::size_t>(c.pen)];
    const auto on = std::count_if(c.runs.begin(), c.runs.end(), [&](const Run& r) { return of.count(r.piece) > 0; });
    return !of.empty() && static_cast<double>(on) >= kPart * static_cast<double>(c.runs.size());
  });
}

}  // namespace curves
