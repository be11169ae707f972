// WAV files read by libsndfile, the library most samplers and editors read
// them with: multi-frame wavetables one frame at a time, a sample loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "export/Export.h"

#ifdef IMGENV_HAVE_SNDFILE
#include <sndfile.h>
#endif

namespace {

#ifdef IMGENV_HAVE_SNDFILE
// libsndfile reading from bytes in memory.
struct Memory {
  std::string bytes;
  // Offset of the next byte to read, moved by Seek and Read and reported by Tell, as a file's own
  // position would be.
  sf_count_t at = 0;
};
sf_count_t Length(void* m) { return sf_count_t(static_cast<Memory*>(m)->bytes.size()); }
// Keeps a position past the end as it is; Read is what then finds nothing left.
sf_count_t Seek(sf_count_t offset, int whence, void* p) {
  auto* m = static_cast<Memory*>(p);
  m->at = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->at + offset : Length(p) + offset;
  return m->at;
}
sf_count_t Read(void* out, sf_count_t n, void* p) {
  auto* m = static_cast<Memory*>(p);
  // The outer max matters after a seek past the end: the bytes left are then negative, and the
  // cast to std::size_t below would turn them into a huge count.
  n = std::max<sf_count_t>(0, std::min(n, Length(p) - m->at));
  std::memcpy(out, m->bytes.data() + m->at, std::size_t(n));
  m->at += n;
  return n;
}
sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* p) { return static_cast<Memory*>(p)->at; }
#endif

}  // namespace

TEST(WavetableSndfile, ReadsEveryFrameInTurn) {
#ifndef IMGENV_HAVE_SNDFILE
  GTEST_SKIP() << "libsndfile is not installed (libsndfile1-dev, tools/install-deps)";
#else
  for (const int size : {256, 2048, 4096}) {
    std::vector<exports::Series> frames;
    for (int f = 0; f < 7; ++f) {
      std::vector<double> v(40);
      // The exponent runs from 1.0 (a straight ramp) to 2.8, so the seven frames differ in shape
      // and swapped or repeated frames would show in the comparison.
      for (std::size_t k = 0; k < v.size(); ++k) v[k] = std::pow(double(k + 1), 1.0 + f * 0.3);
      frames.push_back({v, 0, 1});
    }
    exports::ExportSettings s;
    s.eFormat = exports::Format::kWavetable;
    s.iTableSize = size;
    // Handed to libsndfile by address, so it must outlive the open file.
    Memory memory{exports::EncodeFrames(frames, s)};
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.frames, sf_count_t(7 * size));
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto n = static_cast<std::size_t>(size);
    std::vector<float> got(n);
    for (const exports::Series& frame : frames) {
      // Each read goes on where the last one stopped, so the frames have to lie in the file in the
      // order they were given.
      ASSERT_EQ(sf_readf_float(file, got.data(), size), size);
      // The frame's cycle alone, the last n samples of its own file.
      const std::string alone = exports::Encode(frame, s);
      std::vector<float> want(n);
      // Samples are 4-byte floats: for a table of 256 these are the last 1024 bytes.
      std::memcpy(want.data(), alone.data() + alone.size() - 4 * n, 4 * n);
      EXPECT_EQ(got, want) << size;
    }
    EXPECT_EQ(sf_readf_float(file, got.data(), 1), 0) << "nothing after the last frame";
    sf_close(file);
  }
#endif
}

TEST(WavetableSndfile, ReadsTheSampleLoopOfAnEnvelopeWav) {
#ifndef IMGENV_HAVE_SNDFILE
  GTEST_SKIP() << "libsndfile is not installed (libsndfile1-dev, tools/install-deps)";
#else
  exports::ExportSettings s;
  s.eFormat = exports::Format::kWav;
  s.iRate = 8000;
  s.duration = 1.0;
  // In seconds. The series below starts at 0 with a step of 0.2, so both ends fall exactly on
  // values.
  s.loop = std::pair{0.2, 0.6};
  Memory memory{exports::Encode({{1, 2, 3, 4, 5, 6}, 0, 0.2}, s)};
  SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
  SF_INFO info{};
  SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
  ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
  SF_INSTRUMENT instrument{};
  ASSERT_EQ(sf_command(file, SFC_GET_INSTRUMENT, &instrument, sizeof instrument), SF_TRUE);
  ASSERT_EQ(instrument.loop_count, 1);
  EXPECT_EQ(instrument.loops[0].mode, SF_LOOP_FORWARD);
  // Values 1 and 3 of 6 (0.2 s and 0.6 s) over 8000 samples: the smpl
  // chunk's end is the last sample played, libsndfile's the one after it.
  EXPECT_EQ(instrument.loops[0].start, std::uint32_t(std::llround(1 * 7999.0 / 5)));
  // With 8000 samples the six values lie 7999 / 5 = 1599.8 apart: the start is 1599.8, rounded to
  // 1600, and the end 4799.4, rounded to 4799, which libsndfile reports as 4800.
  EXPECT_EQ(instrument.loops[0].end, std::uint32_t(std::llround(3 * 7999.0 / 5)) + 1);
  EXPECT_EQ(instrument.basenote, 60);
  sf_close(file);
#endif
}
