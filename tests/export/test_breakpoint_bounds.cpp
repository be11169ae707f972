// Breakpoints bounded where the ear hears it: the error in dB of the level,
// silence below a floor, exponential segments where the target draws them,
// checked by an evaluation of the curves of their own and against the fewest
// segments possible; and Csound's lists cut into statements it takes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "export/Export.h"
#include "OptimalSegments.h"

using exports::ErrorUnit;
using exports::ExportSettings;
using exports::Scale;
using exports::Series;
using exports::Style;
using D = std::vector<double>;

namespace {

ExportSettings Breakpoints(Scale eScale, Style eStyle, double dDb) {
  ExportSettings s;
  s.eFormat = exports::Format::kBreakpoints;
  s.eScale = eScale;
  s.eStyle = eStyle;
  s.dMaxError = dDb;
  return s;
}

double DbPerDecade(Scale eScale) { return eScale == Scale::kPower ? 10.0 : 20.0; }

// The curve through the breakpoints at time t: straight, or exponential
// (a (b/a)^x) as Csound's expseg and SuperCollider's \exp draw it.
double CurveAt(const exports::BreakpointList& list, double t) {
  const auto& p = list.points;
  std::size_t i = 0;
  while (i + 2 < p.size() && p[i + 1].dTime <= t) ++i;
  const double x = (t - p[i].dTime) / (p[i + 1].dTime - p[i].dTime);
  const double a = p[i].dValue, b = p[i + 1].dValue;
  return list.bExponential ? a * std::pow(b / a, x) : a + (b - a) * x;
}

// The largest distance in dB of the curve from the values, each level heard
// as at least the floor.
double WorstDb(const Series& s, const exports::BreakpointList& list, Scale eScale,
               double dFloorDb) {
  const double dPeak = *std::max_element(s.values.begin(), s.values.end());
  const double dFloor = dPeak * std::pow(10.0, dFloorDb / DbPerDecade(eScale));
  double worst = 0.0;
  for (std::size_t k = 0; k < s.values.size(); ++k) {
    const double heard = std::max(CurveAt(list, s.dOrigin + double(k) * s.dStep), dFloor);
    const double meant = std::max(s.values[k], dFloor);
    worst = std::max(worst, DbPerDecade(eScale) * std::fabs(std::log10(heard / meant)));
  }
  return worst;
}

// The fewest segments that keep every level within e dB (a level heard as at
// least the floor), straight in dB (exponential) or in the values.
int Fewest(const D& v, Scale eScale, double dFloorDb, double e, bool bExponential) {
  const double dUnit = DbPerDecade(eScale);
  const double dPeak = *std::max_element(v.begin(), v.end());
  const double dFloor = dPeak * std::pow(10.0, dFloorDb / dUnit);
  D at(v.size()), lo(v.size()), hi(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) {
    const double heard = std::max(v[k], dFloor);
    const double dDb = dUnit * std::log10(heard / dPeak);
    const bool bAnyLower = dDb - e <= dFloorDb;  // nothing is heard below the floor
    if (bExponential) {
      at[k] = dDb;
      lo[k] = bAnyLower ? -HUGE_VAL : dDb - e;
      hi[k] = dDb + e;
    } else {
      at[k] = v[k];
      lo[k] = bAnyLower ? -HUGE_VAL : heard * std::pow(10.0, -e / dUnit);
      hi[k] = heard * std::pow(10.0, e / dUnit);
    }
  }
  return OptimalSegmentsWithin(at, lo, hi);
}

// Power envelopes as traced: the attack-decay of 60 dB, one that starts and
// ends in silence (zeros), and a noisy decay.
std::vector<D> PowerEnvelopes(std::size_t n) {
  std::vector<D> all{DrawnEnvelopes(n)[0], D(n), D(n)};
  unsigned state = 7;
  for (std::size_t k = 0; k < n; ++k) {
    const double x = double(k) / double(n - 1);
    all[1][k] = x < 0.05 || x > 0.9 ? 0.0 : std::pow(std::sin(M_PI * (x - 0.05) / 0.85), 4) * 1e4;
    state = state * 1103515245u + 12345u;
    const double noise = double((state >> 8) & 0xFF) / 255.0 - 0.5;
    all[2][k] = std::pow(10.0, (40 - 50 * x + noise) / 10);
  }
  return all;
}

}  // namespace

TEST(BreakpointBounds, WithinTheDecibelsAndNearTheFewest) {
  const std::vector<D> envelopes = PowerEnvelopes(1500);
  for (std::size_t iEnvelope = 0; iEnvelope < envelopes.size(); ++iEnvelope) {
    const D& v = envelopes[iEnvelope];
    for (const Scale eScale : {Scale::kPower, Scale::kAmplitude})
      for (const double e : {0.1, 0.5, 3.0}) {
        int nExp = 0, nLinear = 0;
        for (const Style eStyle :
             {Style::kCsound, Style::kSuperCollider, Style::kPd, Style::kPlain}) {
          const Series s{v, 0.25, 0.002};
          const exports::BreakpointList list =
              exports::BreakpointsFor(s, Breakpoints(eScale, eStyle, e));
          const bool bExp = eStyle == Style::kCsound || eStyle == Style::kSuperCollider;
          ASSERT_EQ(list.bExponential, bExp);
          ASSERT_GE(list.points.size(), 2u);
          EXPECT_EQ(list.points.front().dTime, 0.25);
          EXPECT_EQ(list.points.back().dTime, 0.25 + 0.002 * double(v.size() - 1));
          EXPECT_LE(WorstDb(s, list, eScale, -90), e) << iEnvelope << ", " << e << " dB";
          const int fewest = Fewest(v, eScale, -90, e, bExp);
          const int ours = int(list.points.size()) - 1;
          EXPECT_LE(ours, 1.5 * fewest) << iEnvelope << ", " << e << " dB, fewest " << fewest;
          (bExp ? nExp : nLinear) = ours;
        }
        EXPECT_LE(nExp, nLinear) << iEnvelope << ", " << e << " dB";
        // A decay in dB is one exponential segment, and many straight ones.
        if (iEnvelope == 0 && e == 0.5) {
          EXPECT_LE(5 * nExp, nLinear);
        }
      }
  }
}

TEST(BreakpointBounds, TheFloorIsSilence) {
  // 0 dB, then -120 dB wobbling by 20 dB: below a floor of -90 dB all alike.
  D v(200, 1.0);
  for (std::size_t k = 100; k < v.size(); ++k) v[k] = k % 2 ? 1e-12 : 1e-10;
  const Series s{v, 0, 0.01};
  ExportSettings settings = Breakpoints(Scale::kPower, Style::kCsound, 0.5);
  const auto quiet = exports::BreakpointsFor(s, settings);
  EXPECT_EQ(quiet.points.size(), 4u) << "flat, down, and flat at the floor";
  EXPECT_EQ(quiet.points.back().dValue, 1e-9) << "written as the floor";
  settings.dFloorDb = -150;
  EXPECT_EQ(exports::BreakpointsFor(s, settings).points.size(), 101u + 1) << "every wobble heard";
}

TEST(BreakpointBounds, SegmentsInDecibels) {
  const D v = PowerEnvelopes(2000)[2];
  const Series s{v, 0, 0.001};
  double previous = HUGE_VAL;
  for (const int n : {4, 16, 64}) {
    ExportSettings settings = Breakpoints(Scale::kPower, Style::kSuperCollider, 0.5);
    settings.nSegments = n;
    const auto list = exports::BreakpointsFor(s, settings);
    EXPECT_LE(list.points.size(), std::size_t(n) + 1);
    const double e = WorstDb(s, list, Scale::kPower, -90);
    EXPECT_LT(e, previous) << n;
    EXPECT_GT(Fewest(v, Scale::kPower, -90, e * 0.5, true), n / 1.5) << n;
    previous = e;
  }
}

TEST(BreakpointBounds, RefusesWhatHasNoDecibels) {
  const struct {
    const char* what;
    D values;
    Scale eScale;
    std::optional<ErrorUnit> unit;
    double dFloorDb;
  } cases[] = {
      {"a negative power", {1, -1, 2}, Scale::kPower, std::nullopt, -90},
      {"a negative amplitude", {1, -1, 2}, Scale::kAmplitude, ErrorUnit::kPercent, -90},
      {"silence", {0, 0}, Scale::kPower, std::nullopt, -90},
      {"dB of linear values", {1, 2}, Scale::kLinear, ErrorUnit::kDb, -90},
      {"a floor of 0 dB", {1, 2}, Scale::kPower, std::nullopt, 0},
      {"a floor beyond the doubles", {1, 2}, Scale::kPower, std::nullopt, -4000},
  };
  for (const auto& c : cases) {
    ExportSettings s = Breakpoints(c.eScale, Style::kPlain, 0.5);
    s.errorUnit = c.unit;
    s.dFloorDb = c.dFloorDb;
    EXPECT_THROW(exports::Encode({c.values, 0, 1}, s), imgenv::Error) << c.what;
  }
  // Linear values take the old bound, 0.5% of the range, and may be negative.
  const std::string text =
      exports::Encode({{-1, 0, 1, 0.5}, 0, 1}, Breakpoints(Scale::kLinear, Style::kPlain, 0.5));
  EXPECT_EQ(text, "0 -1\n2 1\n3 0.5\n");
}

namespace {

// Csound's aenv from orchestra lines "aenvK linseg|expseg a, d, b, ..." and
// "aenv = aenv1 * aenv2 ..." (or +), at time t: past its end a piece goes on
// as its last segment went, as Csound's do. Counts the arguments of the
// longest statement.
struct CsoundLines {
  struct Piece {
    bool bExp;
    D args;
  };
  std::vector<Piece> pieces;
  bool bProduct = false;
  std::size_t nMostArguments = 0;

  explicit CsoundLines(const std::string& text) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string name, opcode;
      words >> name >> opcode;
      if (opcode == "=") {
        bProduct = line.find('*') != std::string::npos;
        continue;
      }
      Piece p{opcode == "expseg", {}};
      EXPECT_TRUE(opcode == "expseg" || opcode == "linseg") << line;
      for (std::string arg; std::getline(words, arg, ',');) p.args.push_back(std::stod(arg));
      nMostArguments = std::max(nMostArguments, p.args.size());
      pieces.push_back(p);
    }
  }

  static double PieceAt(const Piece& p, double t) {
    double start = 0.0;
    for (std::size_t i = 1; i + 1 < p.args.size(); i += 2) {
      const double a = p.args[i - 1], d = p.args[i], b = p.args[i + 1];
      if (t <= start + d || i + 2 == p.args.size()) {
        const double x = (t - start) / d;
        return p.bExp ? a * std::pow(b / a, x) : a + (b - a) * x;
      }
      start += d;
    }
    return p.args.back();
  }

  double At(double t) const {
    double v = bProduct ? 1.0 : 0.0;
    for (const Piece& p : pieces) v = bProduct ? v * PieceAt(p, t) : v + PieceAt(p, t);
    return pieces.size() == 1 ? PieceAt(pieces[0], t) : v;
  }
};

}  // namespace

TEST(BreakpointBounds, LongCsoundListsInStatementsItTakes) {
  // Every one of 3000 values a breakpoint: 2999 segments, more than the 998
  // that the 1997 arguments Csound takes at most hold.
  D v(3000);
  unsigned state = 99;
  for (double& x : v) {
    state = state * 1103515245u + 12345u;
    x = 1.0 + double((state >> 8) & 0xFFFF);
  }
  const Series s{v, 0, 0.001};
  for (const Scale eScale : {Scale::kPower, Scale::kLinear}) {
    ExportSettings settings = Breakpoints(eScale, Style::kCsound, 0.0);
    settings.errorUnit = ErrorUnit::kValue;
    const CsoundLines lines(exports::Encode(s, settings));
    EXPECT_GE(lines.pieces.size(), 4u);
    EXPECT_LE(lines.nMostArguments, 1997u);
    EXPECT_EQ(lines.bProduct, eScale == Scale::kPower);
    for (std::size_t k = 0; k < v.size(); ++k)
      // The times add up with rounding, on slopes of up to 65535 per step.
      ASSERT_NEAR(lines.At(double(k) * 0.001), v[k], 1e-3) << k;
  }
}
