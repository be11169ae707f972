// The envelope as MIDI control changes, read back by a parser of the
// Standard MIDI File layout of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "export/Export.h"

using exports::ExportSettings;
using exports::Series;

namespace {

struct Event {
  // Counted from the start of the track, not from the event before as in the file.
  std::uint32_t tick;
  std::string bytes;  // status and data, or FF type and data for meta events
};

struct Smf {
  // Stays empty when the whole file was understood; tests check it before they use the events.
  std::string problem;
  int iFormat = -1, nTracks = 0, iDivision = 0;
  std::vector<Event> events;
};

// Reads n bytes, highest first, as MIDI stores its numbers: 01 20 gives 0x120 = 288. n is at most
// 4, and the caller makes sure that the bytes exist.
std::uint32_t Big(const std::string& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | std::uint8_t(b[at + std::size_t(i)]);
  return v;
}

Smf Parse(const std::string& b) {
  Smf smf;
  // 22 bytes are the 14 of the header chunk and the 8 that open the track, so the reads at fixed
  // places below stay in range.
  if (b.size() < 22 || b.compare(0, 4, "MThd") != 0 || Big(b, 4, 4) != 6) {
    smf.problem = "no MThd of 6 bytes";
    return smf;
  }
  smf.iFormat = int(Big(b, 8, 2));
  smf.nTracks = int(Big(b, 10, 2));
  smf.iDivision = int(Big(b, 12, 2));
  // The length of the first track must reach exactly to the end of the file, which leaves no room
  // for a second track or stray bytes.
  if (b.compare(14, 4, "MTrk") != 0 || 22 + Big(b, 18, 4) != b.size()) {
    smf.problem = "the track does not fill the file";
    return smf;
  }
  std::size_t at = 22;
  std::uint32_t tick = 0;
  while (at < b.size()) {
    std::uint32_t delta = 0;
    // A delta time holds 7 bits a byte, highest first, and a set top bit says that another byte
    // follows: 82 20 is 2 * 128 + 32 = 288. A fourth byte with that bit set is refused.
    for (int n = 0;; ++n) {
      const auto c = std::uint8_t(b[at++]);
      delta = delta << 7 | (c & 0x7F);
      if (!(c & 0x80)) break;
      if (n == 3) {
        smf.problem = "a delta time of more than 4 bytes";
        return smf;
      }
    }
    tick += delta;
    // Each event must bring its own status byte; a file that left out repeated ones would be
    // reported as a problem.
    const auto status = std::uint8_t(b[at]);
    std::size_t length = 0;
    // A meta event is FF, a type, a length and that many bytes, so the tempo takes 3 + 3 = 6. The
    // length is read as a single byte, enough for data below 128 bytes.
    if (status == 0xFF) length = 3 + std::uint8_t(b[at + 2]);
    else if ((status & 0xF0) == 0xB0) length = 3;
    else {
      smf.problem = "an event that is neither meta nor a control change";
      return smf;
    }
    smf.events.push_back({tick, b.substr(at, length)});
    at += length;
  }
  return smf;
}

ExportSettings Midi() {
  ExportSettings s;
  s.eFormat = exports::Format::kMidi;
  return s;
}

}  // namespace

TEST(Midi, AControllerThatFollowsTheLevel) {
  ExportSettings s = Midi();
  s.eScale = exports::Scale::kAmplitude;
  s.iCc = 7;
  s.dTempo = 90;
  s.iPpq = 96;
  s.duration = 2.0;  // 2 s at 90 quarter notes a minute, 96 ticks each: 288 ticks
  const Smf smf = Parse(exports::Encode({{0.0, 1.0}, 0, 2.0}, s));
  ASSERT_EQ(smf.problem, "");
  EXPECT_EQ(smf.iFormat, 0);
  EXPECT_EQ(smf.nTracks, 1);
  EXPECT_EQ(smf.iDivision, 96);
  ASSERT_GE(smf.events.size(), 3u);
  // 60 000 000 / 90 microseconds a quarter note.
  EXPECT_EQ(smf.events.front().bytes, std::string("\xFF\x51\x03\x0A\x2C\x2B", 6));
  EXPECT_EQ(smf.events.back().bytes, std::string("\xFF\x2F\x00", 3));
  EXPECT_EQ(smf.events.back().tick, 288u) << "the track ends where the envelope does";
  // A ramp from 0 to 1: every value 0 .. 127 once, each at the tick where
  // 127 * tick / 288 rounds to it.
  ASSERT_EQ(smf.events.size(), 128u + 2);
  for (int v = 0; v <= 127; ++v) {
    // Event 0 is the tempo, so value v stands at v + 1.
    const Event& e = smf.events[std::size_t(v) + 1];
    const std::string expected{char(0xB0), char(7), char(v)};
    ASSERT_EQ(e.bytes, expected) << v;
    // For v = 1, 0.5 * 288 / 127 = 1.13 gives tick 2: tick 1 is still 0.44 and rounds to 0, tick 2
    // is 0.88 and rounds to 1. v = 0 is set apart because the formula would give a negative tick.
    const std::uint32_t first = v == 0 ? 0 : std::uint32_t(std::ceil((v - 0.5) * 288 / 127));
    EXPECT_EQ(e.tick, first) << v;
  }
}

TEST(Midi, PowerRatiosAsAmplitudesAndWhatItRefuses) {
  ExportSettings s = Midi();
  s.duration = 1.0;
  // Powers 1, 0.25, 1e-4 are amplitudes 1, 0.5, 0.01: 127, 64, 1.
  const Smf steps = Parse(exports::Encode({{1, 1, 0.25, 0.25, 1e-4, 1e-4}, 0, 0.2}, s));
  ASSERT_EQ(steps.problem, "");
  std::vector<int> values;
  for (const Event& e : steps.events)
    if (e.bytes[0] == char(0xB0)) values.push_back(std::uint8_t(e.bytes[2]));
  EXPECT_EQ(values.front(), 127);
  EXPECT_NE(std::find(values.begin(), values.end(), 64), values.end());
  EXPECT_EQ(values.back(), 1);
  for (std::size_t k = 1; k < values.size(); ++k) EXPECT_NE(values[k], values[k - 1]) << "changes only";
  // Starts from settings that have a duration and applies one change, so that each refusal has a
  // single cause.
  const auto refused = [](auto change, Series series) {
    ExportSettings bad = Midi();
    bad.duration = 1.0;
    change(bad);
    EXPECT_THROW(exports::Encode(series, bad), imgenv::Error);
  };
  const Series good{{1, 2}, 0, 1};
  refused([](ExportSettings& b) { b.duration.reset(); }, good);
  refused([](ExportSettings& b) { b.iCc = 128; }, good);
  refused([](ExportSettings& b) { b.iPpq = 0; }, good);
  refused([](ExportSettings& b) { b.dTempo = 0; }, good);
  refused([](ExportSettings& b) { b.duration = 1e7; }, good);
  // Here the settings stay as they are and the series is at fault: a negative power has no
  // amplitude.
  refused([](ExportSettings&) {}, Series{{1, -1}, 0, 1});
}
