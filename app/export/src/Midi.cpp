/*
 * Writes the envelope as a MIDI file of one track that moves a controller. WriteMidi checks the
 * settings, turns the duration into ticks, and at each tick takes the interpolated value, scales
 * it through Level and writes an event only where the controller's value changes. The track is
 * built in memory first, because its length stands ahead of it in the file.
 */
#include "Midi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Stretch.h"
#include "ValueError.h"

namespace exports {

namespace {

// The largest tick a delta time of four bytes reaches.
constexpr double kMostTicks = 0x0FFFFFFF;

// Seven bits a byte, collected lowest first and written highest first, with the top bit set on all
// but the last: 200 becomes 81 48 in hex. Zero still takes one byte. The buffer holds values up to
// kMostTicks.
void PutVariable(std::string& out, std::uint32_t v) {
  char bytes[4];
  int n = 0;
  do {
    bytes[n++] = char(v & 0x7F);
    v >>= 7;
  } while (v != 0);
  while (n-- > 0) out.push_back(char(bytes[n] | (n > 0 ? 0x80 : 0)));
}

void PutBig(std::string& out, std::uint32_t v, int nBytes) {
  for (int i = nBytes - 1; i >= 0; --i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The level 0 .. 1 of a value, that the controller follows.
class Level {
public:
  Level(const Series& s, Scale eScale) : m_eScale(eScale) {
    const auto [lo, hi] = std::minmax_element(s.values.begin(), s.values.end());
    m_dLow = *lo;
    m_dHigh = *hi;
    if (eScale == Scale::kLinear) return;
    if (m_dLow < 0.0)
      throw ValueError("value " + std::to_string(lo - s.values.begin()) + " is negative: not " +
                        (eScale == Scale::kPower ? "a power ratio" : "an amplitude"));
    if (!(m_dHigh > 0.0)) throw ValueError("no value is above 0: the envelope is silent");
  }

  // The root turns a power ratio into an amplitude: a quarter of the largest power gives 0.5,
  // which is sent as 64. Linear values that are all equal give 1.
  double Of(double v) const {
    switch (m_eScale) {
      case Scale::kLinear: return m_dHigh > m_dLow ? (v - m_dLow) / (m_dHigh - m_dLow) : 1.0;
      case Scale::kAmplitude: return v / m_dHigh;
      case Scale::kPower: return std::sqrt(v / m_dHigh);
    }
    return 0.0;
  }

private:
  Scale m_eScale;
  double m_dLow = 0.0, m_dHigh = 0.0;
};

}  // namespace

void WriteMidi(const Series& s, const ExportSettings& settings, ByteSink& sink) {
  if (settings.iCc < 0 || settings.iCc > 127)
    throw ValueError("the controller " + std::to_string(settings.iCc) + " is not one of 0 .. 127");
  // The top bit of this 16-bit header field would switch it to SMPTE timing, so the resolution
  // stays below 0x8000.
  if (settings.iPpq < 1 || settings.iPpq > 0x7FFF)
    throw ValueError("the resolution must be 1 .. 32767 ticks a quarter note");
  if (!(settings.dTempo >= 1.0 && settings.dTempo <= 1000.0))
    throw ValueError("the tempo must be 1 .. 1000 quarter notes a minute");
  if (!settings.duration || s.values.size() < 2)
    throw ValueError("MIDI events need a time axis; give the envelope a duration");
  // 480 ticks a quarter note at tempo 120 make 960 ticks a second.
  const double dTicksPerSecond = settings.iPpq * settings.dTempo / 60.0;
  const double dTicks = std::round(*settings.duration * dTicksPerSecond);
  if (!(dTicks <= kMostTicks))
    throw ValueError("the envelope lasts more ticks than a MIDI file counts; a slower tempo or "
                      "a coarser resolution will do");
  const Level level(s, settings.eScale);
  const auto nTicks = static_cast<std::uint32_t>(dTicks);
  // The values interpolated, as the envelope runs between them.
  const Stretch stretch(s.values.size(), std::size_t(nTicks) + 1);

  std::string track;
  PutVariable(track, 0);
  track += "\xFF\x51\x03";
  PutBig(track, static_cast<std::uint32_t>(std::lround(60e6 / settings.dTempo)), 3);
  // No controller value equals -1, so tick 0 gets an event in any case.
  int last = -1;
  std::uint32_t lastTick = 0;
  for (std::uint32_t tick = 0; tick <= nTicks; ++tick) {
    const double x = std::clamp(level.Of(stretch.At(tick, s.values.data())), 0.0, 1.0);
    const int value = static_cast<int>(std::lround(127.0 * x));
    if (value == last) continue;
    // The delta counts from the last event written, so the ticks skipped above add up in it.
    PutVariable(track, tick - lastTick);
    track.push_back(char(0xB0));  // a control change on channel 1
    track.push_back(char(settings.iCc));
    track.push_back(char(value));
    last = value;
    lastTick = tick;
  }
  // The end of the track carries the remaining ticks, so the file lasts the full duration even if
  // the level stops changing early.
  PutVariable(track, nTicks - lastTick);
  // The length is given because the text ends in a zero byte, which would otherwise be cut off.
  track += std::string("\xFF\x2F\x00", 3);

  std::string file = "MThd";
  PutBig(file, 6, 4);
  PutBig(file, 0, 2);  // format 0: one track
  PutBig(file, 1, 2);
  PutBig(file, static_cast<std::uint32_t>(settings.iPpq), 2);
  file += "MTrk";
  PutBig(file, static_cast<std::uint32_t>(track.size()), 4);
  sink.Expect(file.size() + track.size());
  sink.Put(file);
  sink.Put(track);
}

}  // namespace exports
