// The envelope as a sound designer sees it: the stages of an envelope
// generator (delay, attack, hold, decay, sustain, release) fitted to it, each
// with its time and its curvature, the sustain level, and how far the
// envelope lies from the fit in dB.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/Export.h"

namespace exports {

// ADSR, AHDSR (a hold at the peak after the attack) and DAHDSR (a delay at
// silence before it).
enum class Stages { kAdsr, kAhdsr, kDahdsr };
std::optional<Stages> StagesNamed(std::string_view name);  // "adsr", "ahdsr", "dahdsr"

struct FitSettings {
  Stages eStages = Stages::kAdsr;
  Scale eScale = Scale::kPower;  // what the values are
  double dFloorDb = -90.0;       // levels further below the peak are silence
  // When the release begins: at a time of the axis, or (none) where the
  // longest flat stretch after the peak ends.
  std::optional<double> sustainEnd;
};

// One stage: from one level to the next in dSeconds (in the axis's unit),
// as a SuperCollider numeric curve: level(x) = a + (b - a) (1 - e^(c x)) /
// (1 - e^c) for x from 0 to 1, c 0 a straight line; a stage that holds a
// level has c 0.
struct Stage {
  std::string name;  // "delay", "attack", "hold", "decay", "sustain", "release"
  double dSeconds;
  double dCurve;
};

struct EnvelopeFit {
  std::vector<Stage> stages;
  // The levels as amplitudes of the envelope's largest, 0 .. 1 (the peak
  // itself may lie a little off 1), and in dB of it.
  double dPeakLevel = 1.0;
  double dSustainLevel = 0.0;
  double PeakDb() const;
  double SustainDb() const;
  // The largest value of the envelope, in its own unit: level 1.
  double dLargest = 1.0;
  // The root mean square of the distance of the envelope from the fit, in
  // dB, each level heard as at least the floor.
  double dResidualDb = 0.0;
};

// Fits the stages to s (at least 8 values, a time axis going forward, power
// ratios and amplitudes not negative, one value above 0). Throws imgenv::Error.
EnvelopeFit FitStages(const Series& s, const FitSettings& settings);

}  // namespace exports
