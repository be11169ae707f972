// A sine shaped by the envelope, to hear what it does.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "export/Export.h"
#include "Stretched.h"
#include "Wav.h"

namespace exports {

// The tone's samples, worked out where asked from values read piece by
// piece: each value's amplitude (its square root, the largest 1) stretched
// to the samples, times the sine.
class ToneWav::Samples {
public:
  // Members are built in the order of their declaration, so SampleCount refuses empty values and
  // bad settings before Peak reads anything or the stretch works out n - 1. The source is held by
  // reference and must outlive this object.
  Samples(const ValueSource& values, const ToneSettings& settings)
      : m_m(SampleCount(values, settings)), m_amplitude(values, true, Peak(values)),
        m_stretched(m_amplitude, m_m),
        m_dRadiansPerSample(2 * std::numbers::pi * settings.dTone / settings.iRate) {}

  std::size_t Size() const { return m_m; }

  // Samples first .. first + count - 1 into out.
  void Fill(std::size_t first, float* out, std::size_t count) {
    m_piece.resize(count);
    m_stretched.Read(first, count, m_piece.data());
    // The phase comes from the sample's place in the whole tone, not in this piece, so pieces join
    // without a jump however the samples are divided.
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<float>(m_piece[i] * std::sin(m_dRadiansPerSample * double(first + i)));
  }

private:
  // The settings checked.
  static std::size_t SampleCount(const ValueSource& values, const ToneSettings& settings) {
    if (values.Size() == 0) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "an envelope of no values gives no tone");
    if (settings.iRate < 1) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the rate must be at least 1 sample per second");
    // The negated test refuses NaN too. At 8000 samples per second 3999.5 Hz passes and 4000 Hz
    // does not.
    if (!(settings.dTone > 0.0) || settings.dTone >= settings.iRate / 2.0) {
      char half[32];
      char* end = std::to_chars(half, half + sizeof half, settings.iRate / 2.0).ptr;
      throw imgenv::Error(imgenv::ErrorKind::kValue, "",
                          "the tone must lie above 0 and below half the rate (" +
                              std::string(half, end) + " Hz)");
    }
    const double nSamples = std::round(settings.dDuration * settings.iRate);
    if (!(settings.dDuration > 0.0) || !(nSamples >= 1.0))
      throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the duration must give at least one sample");
    // An infinite duration passes the test above and is refused here, so the cast below gets a
    // number in range.
    if (nSamples > 1e9) throw imgenv::Error(imgenv::ErrorKind::kValue, "", "the duration is too long for a tone");
    return static_cast<std::size_t>(nSamples);
  }

  // The largest amplitude, each value checked a power ratio; none when it
  // is 0 (silence stays silence).
  static std::optional<double> Peak(const ValueSource& values) {
    double dPeak = 0.0;
    std::uint64_t k = 0;
    values.ForEachPiece([&](const double* v, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i, ++k) {
        if (!(v[i] >= 0.0) || !std::isfinite(v[i]))
          throw imgenv::Error(imgenv::ErrorKind::kValue, "", "value " + std::to_string(k) +
                            " is not a power ratio (negative or not finite)");
        // With 4 as the largest value the peak is 2, and a value of 1 comes out at amplitude 0.5.
        dPeak = std::max(dPeak, std::sqrt(v[i]));
      }
    });
    // Dividing by a peak of 0 would turn silence into NaN; with no divisor Shaped leaves the zeros
    // as they are.
    return dPeak > 0.0 ? std::optional<double>(dPeak) : std::nullopt;
  }

  std::size_t m_m;
  // m_stretched refers to this member, so it must stay declared first, and a copy of Samples would
  // still read from the old one.
  Shaped m_amplitude;
  Stretched m_stretched;
  double m_dRadiansPerSample;
  std::vector<double> m_piece;
};

std::vector<float> RenderTone(const Series& s, const ToneSettings& settings) {
  const HeldValues values(s.values);
  ToneWav::Samples samples(values, settings);
  std::vector<float> tone(samples.Size());
  // Filling by pieces keeps the scratch buffer of doubles at kPiece values or fewer, whatever the
  // tone's length.
  for (std::size_t at = 0; at < tone.size(); at += ValueSource::kPiece)
    samples.Fill(at, tone.data() + at, std::min(ValueSource::kPiece, tone.size() - at));
  return tone;
}

// The checks of settings and values run here, so a refused tone throws before Write sends a byte.
ToneWav::ToneWav(const ValueSource& values, const ToneSettings& settings)
    : m_pSamples(std::make_unique<Samples>(values, settings)), m_iRate(settings.iRate) {}

// Defined where Samples is complete, which unique_ptr needs to delete it.
ToneWav::~ToneWav() = default;

void ToneWav::Write(ByteSink& out) {
  WriteWav(m_pSamples->Size(), m_iRate, "",
           [&](std::size_t first, float* piece, std::size_t count) { m_pSamples->Fill(first, piece, count); },
           out);
}

}  // namespace exports
