// Wavetables as synthesizers load them: the chunks read by a loader that skips
// pad bytes and by one that does not, the frame size in clm and srge, several
// frames, the cycle less its mean, the seamless ends, Surge's .wt layout.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "export/Export.h"
#include "WavReader.h"

using exports::ExportSettings;
using exports::Format;
using exports::Series;
using D = std::vector<double>;

namespace {

ExportSettings Table(Format f, int size) {
  ExportSettings s;
  s.eFormat = f;
  s.iTableSize = size;
  return s;
}

// The chunk ids of a RIFF file walked as a loader that does not skip pad
// bytes walks it: each chunk straight after the last byte of the one before.
std::vector<std::string> ChunksWithoutPads(const std::string& bytes) {
  std::vector<std::string> ids;
  // Starts after RIFF, the size and WAVE, 12 bytes, and steps by the stated size without rounding
  // it up to even. After a chunk of odd size the next id would therefore be read from the wrong
  // byte.
  for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + Le32(bytes, at + 4))
    ids.push_back(bytes.substr(at, 4));
  return ids;
}

// Envelopes of different shapes, one per frame.
std::vector<Series> Frames(std::size_t n) {
  std::vector<Series> frames;
  // Both the frequency of the sine and the slope added to it depend on f, so a frame written in
  // the wrong place shows up.
  for (std::size_t f = 0; f < n; ++f) {
    D v(50);
    for (std::size_t k = 0; k < v.size(); ++k)
      v[k] = 1000.0 + 300.0 * std::sin(double(k) * 0.2 * double(f + 1)) + double(k * f);
    frames.push_back({v, 0, 1});
  }
  return frames;
}

}  // namespace

TEST(WavetableFile, EveryLoaderFindsTheDataAndTheFrameSize) {
  // The frame counts include both ends of what the WAV format takes, 1 and 256.
  for (const int size : {256, 512, 1024, 2048, 4096})
    for (const std::size_t nFrames : {1u, 3u, 256u}) {
      const std::string bytes =
          exports::EncodeFrames(Frames(nFrames), Table(Format::kWavetable, size));
      const WavFile w = ReadWav(bytes);
      ASSERT_TRUE(w.bValid) << w.problem;
      // srge is expected for each size but 2048, where clm alone gives the frame size.
      const std::vector<std::string> expected =
          size == 2048 ? std::vector<std::string>{"fmt ", "fact", "clm ", "data"}
                       : std::vector<std::string>{"fmt ", "fact", "clm ", "srge", "data"};
      EXPECT_EQ(w.order, expected) << size;
      EXPECT_EQ(ChunksWithoutPads(bytes), expected) << size << ": no pad byte to skip";
      const std::string text = "<!>" + std::to_string(size) + " 00000000 wavetable (imgenv)";
      const std::string& clm = w.chunks.at("clm ");
      // The text has 35 characters for a size of four digits and 34 for one of three, so the
      // longer one needs a zero after it to make the chunk even.
      EXPECT_EQ(clm.size() % 2, 0u);
      EXPECT_EQ(clm.substr(0, text.size()), text);
      EXPECT_EQ(clm.find_first_not_of('\0', text.size()), std::string::npos) << "then zeros";
      if (size != 2048) {
        const std::string& srge = w.chunks.at("srge");
        ASSERT_EQ(srge.size(), 8u);
        EXPECT_EQ(Le32(srge, 0), 1u) << "version";
        EXPECT_EQ(Le32(srge, 4), unsigned(size));
      }
      EXPECT_EQ(w.samples.size(), nFrames * std::size_t(size));
    }
}

TEST(WavetableFile, FramesInTheirOrderEachItsOwnCycle) {
  const std::vector<Series> frames = Frames(5);
  const ExportSettings s = Table(Format::kWavetable, 256);
  const WavFile all = ReadWav(exports::EncodeFrames(frames, s));
  ASSERT_EQ(all.samples.size(), 5u * 256);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    // The frame encoded alone must equal its slice of the table exactly, so mean and peak are
    // taken frame by frame and a loud frame does not make its neighbours quieter.
    const WavFile one = ReadWav(exports::Encode(frames[f], s));
    EXPECT_TRUE(std::equal(one.samples.begin(), one.samples.end(), all.samples.begin() + static_cast<std::ptrdiff_t>(f * 256)))
        << "frame " << f;
  }
  EXPECT_THROW(exports::EncodeFrames(Frames(257), s), imgenv::Error) << "256 at most";
  EXPECT_THROW(exports::EncodeFrames({}, s), imgenv::Error);
  EXPECT_THROW(exports::EncodeFrames(frames, Table(Format::kCsv, 256)), imgenv::Error);
  std::vector<Series> bad = frames;
  // One value that is not a number, in one frame of five, is enough to refuse the whole table.
  bad[3].values[7] = NAN;
  EXPECT_THROW(exports::EncodeFrames(bad, s), imgenv::Error);
}

TEST(WavetableFile, TheCycleLessItsMeanOrWithIt) {
  // A power envelope as traced: 1 .. 10^6, mostly far above 0.
  D v(300);
  // Falls from 10^6 at k = 0 to about 1.1 at k = 299, so the mean is far from 0 and leaving it in
  // would show clearly.
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = std::pow(10.0, 6.0 * std::exp(-double(k) / 60));
  ExportSettings s = Table(Format::kWavetable, 1024);
  const WavFile less = ReadWav(exports::Encode({v, 0, 1}, s));
  double dSum = 0.0, dPeak = 0.0;
  for (const float x : less.samples) {
    dSum += x;
    dPeak = std::max(dPeak, std::fabs(double(x)));
  }
  EXPECT_NEAR(dSum / 1024, 0.0, 1e-6) << "no DC";
  // Exactly 1 and not merely near it: the scaling to the peak has to come after the mean is taken
  // away, or the peak would move again.
  EXPECT_EQ(dPeak, 1.0);
  s.bKeepDc = true;
  const WavFile kept = ReadWav(exports::Encode({v, 0, 1}, s));
  // The shape itself, its largest 1: the first value, 10^6.
  EXPECT_EQ(kept.samples[0], 1.0f);
  // The last value, about 1.1, is divided by the largest and lands near 1.1e-6. No square root is
  // taken: as an amplitude it would be about 1e-3.
  EXPECT_NEAR(kept.samples[1023], 1e-6 * v.back(), 1e-9);
  // The envelope falls throughout, so a rise between two samples would come from the resampling;
  // equal neighbours are allowed.
  for (std::size_t k = 0; k + 1 < 1024; ++k) ASSERT_GE(kept.samples[k], kept.samples[k + 1]) << k;
}

TEST(WavetableFile, SeamlessEndsLeadIntoTheStart) {
  // A ramp jumps from 1 back to -1 where the cycle repeats.
  ExportSettings s = Table(Format::kWavetable, 512);
  // Returns the largest step between neighbouring samples and, apart from it, the step from the
  // last sample back to the first, which is heard each time the cycle repeats.
  const auto Jumps = [&](const WavFile& w) {
    double inside = 0.0;
    for (std::size_t k = 0; k + 1 < w.samples.size(); ++k)
      inside = std::max(inside, std::fabs(double(w.samples[k + 1] - w.samples[k])));
    return std::pair{inside, std::fabs(double(w.samples.front() - w.samples.back()))};
  };
  // The ramp spans -1 .. 1 over 512 samples, so a step inside is about 2 / 511 = 0.004, while the
  // step around is close to 2.
  const auto [inside, around] = Jumps(ReadWav(exports::Encode({{0, 1}, 0, 1}, s)));
  EXPECT_GT(around, 1.9);
  s.bSeamless = true;
  const auto [insideSeamless, aroundSeamless] = Jumps(ReadWav(exports::Encode({{0, 1}, 0, 1}, s)));
  // The limit comes from the plain ramp: the seam may be at most two of its ordinary steps, about
  // 0.008, where it was close to 2 before.
  EXPECT_LE(aroundSeamless, 2 * inside) << "the end leads into the start";
  // The crossfade must climb back within the cycle and so is steeper than the ramp; 0.1 still
  // rules out a jump merely moved inward from the end.
  EXPECT_LT(insideSeamless, 0.1) << "and the crossfade has no jump of its own";
}

TEST(WavetableFile, SurgeWtLayout) {
  const std::vector<Series> frames = Frames(3);
  const std::string bytes = exports::EncodeFrames(frames, Table(Format::kWt, 1024));
  // The header is 4 bytes of id, 4 of frame size, 2 of frame count and 2 of flags; the samples
  // follow at 4 bytes each.
  ASSERT_EQ(bytes.size(), 12u + 3 * 1024 * 4);
  EXPECT_EQ(bytes.substr(0, 4), "vawt");
  EXPECT_EQ(Le32(bytes, 4), 1024u) << "the frame size";
  EXPECT_EQ(Le16(bytes, 8), 3) << "the frame count";
  EXPECT_EQ(Le16(bytes, 10), 0) << "flags: 32-bit floats, a wavetable";
  const WavFile wav = ReadWav(exports::EncodeFrames(frames, Table(Format::kWavetable, 1024)));
  // Compared byte by byte after the 12 bytes of header, so both formats must share the same
  // scaling and the same float layout.
  EXPECT_EQ(std::memcmp(bytes.data() + 12, wav.samples.data(), 3 * 1024 * 4), 0)
      << "the same samples as the WAV";
  // A .wt file takes up to 512 frames, twice the limit of the WAV, so the limit depends on the
  // format.
  EXPECT_NO_THROW(exports::EncodeFrames(Frames(512), Table(Format::kWt, 256)));
  EXPECT_THROW(exports::EncodeFrames(Frames(513), Table(Format::kWt, 256)), imgenv::Error);
  // The extension is matched without regard to case.
  EXPECT_EQ(exports::FormatOfPath("a.WT"), Format::kWt);
}
