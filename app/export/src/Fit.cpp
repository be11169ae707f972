// The stages of an envelope generator fitted to an envelope: the least
// squared distance in dB (what the ear weighs alike at every level), each
// level heard as at least the floor, found by a downhill simplex over the
// corner times, the peak and sustain levels and the stages' curvatures,
// started from the corners the envelope shows (its peak, the longest flat
// stretch after it) with straight and exponential stages in turn.
#include "export/Fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Hold.h"
#include "NelderMead.h"
#include "ValueError.h"

namespace exports {

namespace {

// Which level a stage starts and ends at, and whether it has a curve.
enum Level { kSilence, kPeak, kSustain };
struct Shape {
  const char* szName;
  Level from, to;
};
constexpr Shape kDelay{"delay", kSilence, kSilence};
constexpr Shape kAttack{"attack", kSilence, kPeak};
constexpr Shape kHold{"hold", kPeak, kPeak};
constexpr Shape kDecay{"decay", kPeak, kSustain};
constexpr Shape kSustainStage{"sustain", kSustain, kSustain};
constexpr Shape kRelease{"release", kSustain, kSilence};

std::vector<Shape> ShapesOf(Stages e) {
  switch (e) {
    case Stages::kAdsr: return {kAttack, kDecay, kSustainStage, kRelease};
    case Stages::kAhdsr: return {kAttack, kHold, kDecay, kSustainStage, kRelease};
    case Stages::kDahdsr: return {kDelay, kAttack, kHold, kDecay, kSustainStage, kRelease};
  }
  return {};
}

bool Curved(const Shape& s) { return s.from != s.to; }

double CurveAt(double a, double b, double c, double x) {
  if (std::fabs(c) < 1e-6) return a + (b - a) * x;
  return a + (b - a) * (1 - std::exp(c * x)) / (1 - std::exp(c));
}

// A model: the corner times (the first 0, the last the envelope's end), the
// levels (silence the floor) and a curvature per stage.
struct Model {
  std::vector<Shape> shapes;
  std::vector<double> corners;
  double dSilence = 0.0, dPeak = 1.0, dSustain = 0.5;
  std::vector<double> curves;

  double LevelOf(Level l) const {
    return l == kSilence ? dSilence : l == kPeak ? dPeak : dSustain;
  }

  double At(double t) const {
    std::size_t i = 0;
    while (i + 1 < shapes.size() && t >= corners[i + 1]) ++i;
    const double span = corners[i + 1] - corners[i];
    const double x = span > 0 ? std::clamp((t - corners[i]) / span, 0.0, 1.0) : 1.0;
    return CurveAt(LevelOf(shapes[i].from), LevelOf(shapes[i].to), curves[i], x);
  }
};

class Problem {
public:
  Problem(const Series& s, const FitSettings& settings) : m_settings(settings) {
    const std::size_t n = s.values.size();
    if (n < 8) throw ValueError("a fit needs at least 8 values");
    if (!(s.dStep > 0.0)) throw ValueError("the time axis does not go forward; give it a duration");
    const double dLargest = *std::max_element(s.values.begin(), s.values.end());
    if (!(dLargest > 0.0)) throw ValueError("no value is above 0: the envelope is silent");
    m_dLargest = dLargest;
    m_t.resize(n);
    m_level.resize(n);
    double dLowest = 1.0;
    for (std::size_t k = 0; k < n; ++k) {
      if (s.values[k] < 0.0 && settings.eScale != Scale::kLinear)
        throw ValueError("value " + std::to_string(k) + " is negative: not a level");
      const double r = std::max(0.0, s.values[k] / dLargest);
      m_level[k] = settings.eScale == Scale::kPower ? std::sqrt(r) : r;
      m_t[k] = double(k) * s.dStep;
      if (m_level[k] > 0) dLowest = std::min(dLowest, m_level[k]);
    }
    // Below the envelope's own lowest level nothing is heard of it either.
    m_dFloor = std::max(std::pow(10.0, settings.dFloorDb / 20), dLowest);
    for (std::size_t k = 0; k < n; ++k) m_db.push_back(Db(m_level[k]));
  }

  double Db(double level) const { return 20 * std::log10(std::max(level, m_dFloor)); }
  double End() const { return m_t.back(); }
  double Largest() const { return m_dLargest; }
  const std::vector<double>& Levels() const { return m_level; }
  const std::vector<double>& Times() const { return m_t; }
  const FitSettings& Settings() const { return m_settings; }
  double Floor() const { return m_dFloor; }

  // The mean squared distance in dB of the envelope from m, at every
  // nStride-th value.
  double Error(const Model& m, std::size_t nStride = 1) const {
    double sum = 0.0;
    std::size_t count = 0;
    for (std::size_t k = 0; k < m_t.size(); k += nStride, ++count) {
      const double d = Db(m.At(m_t[k])) - m_db[k];
      sum += d * d;
    }
    return sum / double(count);
  }

private:
  const FitSettings& m_settings;
  std::vector<double> m_t, m_level, m_db;
  double m_dFloor = 0.0;
  double m_dLargest = 1.0;
};

// The variables the search moves: the inner corners (less a fixed release
// start), the peak, the sustain, the curves of the curved stages.
class Variables {
public:
  Variables(const Problem& p, Model shape) : m_p(p), m_shape(std::move(shape)) {
    m_iRelease = m_shape.shapes.size() - 1;  // the corner where the release starts
  }

  bool Fixed(std::size_t corner) const {
    return corner == m_iRelease && m_p.Settings().sustainEnd.has_value();
  }

  std::vector<double> From(const Model& m) const {
    std::vector<double> x;
    for (std::size_t c = 1; c + 1 < m.corners.size(); ++c)
      if (!Fixed(c)) x.push_back(m.corners[c] / m_p.End());
    x.push_back(m.dPeak);
    x.push_back(m.dSustain);
    for (std::size_t i = 0; i < m.shapes.size(); ++i)
      if (Curved(m.shapes[i])) x.push_back(m.curves[i] / 10);
    return x;
  }

  // The model of x, or none when x lies outside what a model can be.
  bool To(const std::vector<double>& x, Model& m) const {
    m = m_shape;
    std::size_t at = 0;
    for (std::size_t c = 1; c + 1 < m.corners.size(); ++c)
      if (!Fixed(c)) m.corners[c] = x[at++] * m_p.End();
    for (std::size_t c = 1; c < m.corners.size(); ++c)
      if (m.corners[c] < m.corners[c - 1]) return false;
    m.dPeak = x[at++];
    m.dSustain = x[at++];
    if (!(m.dPeak > 0.0 && m.dPeak < 2.0 && m.dSustain >= 0.0 && m.dSustain <= m.dPeak)) return false;
    for (std::size_t i = 0; i < m.shapes.size(); ++i)
      if (Curved(m.shapes[i])) {
        m.curves[i] = x[at++] * 10;
        if (std::fabs(m.curves[i]) > 40) return false;
      }
    return true;
  }

  double Error(const std::vector<double>& x, std::size_t nStride = 1) const {
    Model m;
    return To(x, m) ? m_p.Error(m, nStride) : std::numeric_limits<double>::max();
  }

  std::vector<double> Steps(const std::vector<double>& x) const {
    std::vector<double> step(x.size(), 0.02);
    for (std::size_t i = x.size() - 3; i < x.size(); ++i) step[i] = 0.1;
    return step;
  }

private:
  const Problem& m_p;
  Model m_shape;
  std::size_t m_iRelease;
};

// Where the envelope's stages seem to lie: the peak, the longest stretch
// after it that stays within 1 dB, the first rise above silence.
Model FirstGuess(const Problem& p) {
  const std::vector<double>& a = p.Levels();
  const std::vector<double>& t = p.Times();
  const std::size_t n = a.size();
  const std::size_t iPeak = std::size_t(std::max_element(a.begin(), a.end()) - a.begin());
  std::vector<double> db(n);
  for (std::size_t k = 0; k < n; ++k) db[k] = p.Db(a[k]);
  const auto [iFlat, iFlatEnd] = LongestFlatAfterPeak(db, 1.0);
  Model m;
  m.shapes = ShapesOf(p.Settings().eStages);
  m.curves.assign(m.shapes.size(), 0.0);
  m.dSilence = p.Floor();
  m.dPeak = a[iPeak];
  std::vector<double> flat(a.begin() + std::ptrdiff_t(iFlat), a.begin() + std::ptrdiff_t(iFlatEnd) + 1);
  std::nth_element(flat.begin(), flat.begin() + std::ptrdiff_t(flat.size() / 2), flat.end());
  m.dSustain = std::min(flat[flat.size() / 2], m.dPeak);
  double tRelease = p.Settings().sustainEnd.value_or(t[iFlatEnd]);
  tRelease = std::clamp(tRelease, t[iPeak], p.End());
  const double tDecayEnd = std::min(t[iFlat], tRelease);
  // The corners before the decay: the delay's end where the level last
  // leaves the floor (by 3 dB) before the peak, the hold around the peak.
  std::size_t iRise = iPeak;
  while (iRise > 0 && p.Db(a[iRise - 1]) > p.Db(0) + 3) --iRise;
  const double tPeak = t[iPeak];
  std::vector<double> c{0.0};
  switch (p.Settings().eStages) {
    case Stages::kDahdsr: c.push_back(t[iRise]); [[fallthrough]];
    case Stages::kAhdsr: c.push_back(tPeak); c.push_back(tPeak); break;
    case Stages::kAdsr: c.push_back(tPeak); break;
  }
  c.push_back(tDecayEnd);
  c.push_back(tRelease);
  c.push_back(p.End());
  m.corners = c;
  return m;
}

// The curve of the stage from a to b that is straight in dB.
double ExponentialCurve(double a, double b) { return std::log(b / a); }

}  // namespace

std::optional<Stages> StagesNamed(std::string_view name) {
  if (name == "adsr") return Stages::kAdsr;
  if (name == "ahdsr") return Stages::kAhdsr;
  if (name == "dahdsr") return Stages::kDahdsr;
  return std::nullopt;
}

double EnvelopeFit::PeakDb() const { return 20 * std::log10(dPeakLevel); }
double EnvelopeFit::SustainDb() const { return 20 * std::log10(dSustainLevel); }

EnvelopeFit FitStages(const Series& s, const FitSettings& settings) {
  const Problem p(s, settings);
  const Model guess = FirstGuess(p);
  const Variables vars(p, guess);
  // Each curved stage started straight and exponential: the search finds
  // the valley near either.
  std::vector<double> best;
  double bestError = std::numeric_limits<double>::max();
  std::vector<std::size_t> curved;
  for (std::size_t i = 0; i < guess.shapes.size(); ++i)
    if (Curved(guess.shapes[i])) curved.push_back(i);
  for (unsigned mask = 0; mask < (1u << curved.size()); ++mask) {
    Model start = guess;
    for (std::size_t k = 0; k < curved.size(); ++k)
      if (mask & (1u << k))
        start.curves[curved[k]] =
            ExponentialCurve(start.LevelOf(start.shapes[curved[k]].from),
                             start.LevelOf(start.shapes[curved[k]].to));
    // The search on some 400 of the values; the best polished on all.
    const std::size_t nStride = std::max<std::size_t>(1, s.values.size() / 400);
    std::vector<double> x = vars.From(start);
    auto f = [&](const std::vector<double>& y) { return vars.Error(y, nStride); };
    x = NelderMead(f, x, vars.Steps(x), 1500);
    x = NelderMead(f, x, vars.Steps(x), 1500);  // again from where it stopped
    const double e = vars.Error(x, nStride);
    if (e < bestError) {
      bestError = e;
      best = x;
    }
  }
  best = NelderMead([&](const std::vector<double>& y) { return vars.Error(y); }, best,
                    std::vector<double>(best.size(), 0.002), 1500);
  Model m;
  vars.To(best, m);
  EnvelopeFit fit;
  for (std::size_t i = 0; i < m.shapes.size(); ++i)
    fit.stages.push_back({m.shapes[i].szName, m.corners[i + 1] - m.corners[i],
                          Curved(m.shapes[i]) ? m.curves[i] : 0.0});
  fit.dPeakLevel = m.dPeak;
  fit.dSustainLevel = m.dSustain;
  fit.dLargest = p.Largest();
  fit.dResidualDb = std::sqrt(p.Error(m));
  return fit;
}

}  // namespace exports
