// Values, times and rates whose results are not finite numbers or do not fit
// the format: refused with a message, and nothing written.
#include <cfloat>

#include "CliTestUtil.h"

// Runs export, render and plot on small envelopes whose numbers are finite one by one but
// overflow, or lie too close together, once combined. Each refused command must give its exact
// exit code and message and leave the folder as it was. Two runs just inside the limits then
// succeed, so the checks cannot pass by refusing everything.
TEST_F(Cli, ResultsBeyondTheirFormatAreRefused) {
  // The span is 1.7e308 + 1e308 = 2.7e308, above DBL_MAX of about 1.8e308.
  SaveEnvelope(Path("big.env"), {1e308, -1e308, 1.7e308, 5}, 0, 1);
  // These differ by about 1e307, still a finite double, so only the plot's narrower scale refuses
  // them.
  SaveEnvelope(Path("top.env"), {1.7e308, DBL_MAX}, 0, 1);
  SaveEnvelope(Path("tiny.env"), {1e-40, 2e-40}, 0, 1);
  // Origin 1e308 and step 1e308 put the third value at 1e308 + 2 x 1e308, which is infinite.
  SaveEnvelope(Path("far.env"), {1, 2, 3}, 1e308, 1e308);
  // Ordinary values, so a refusal here comes from the options alone.
  SaveEnvelope(Path("v.env"), {1, 2, 3}, 0, 0.5);
  const struct {
    const char* args;
    int code;
    const char* err;
  } cases[] = {
      {"export big.env -o out.wav --format wavetable", 1,
       "imgenv export: big.env: the values range from -1e+308 to 1.7e+308, a span beyond the "
       "largest number\n"},
      {"export big.env -o out.txt --format breakpoints", 1,
       "imgenv export: big.env: the values range from -1e+308 to 1.7e+308, a span beyond the "
       "largest number\n"},
      {"export far.env -o out.csv", 1,
       "imgenv export: far.env: the time axis runs beyond the largest number: the last value's "
       "time, origin + (count - 1) x step, is not finite\n"},
      {"export v.env -o out.wav --rate 1073741824 --duration 1ms", 1,
       "imgenv export: v.env: the rate 1073741824 is above the 1073741823 samples per second a "
       "32-bit float WAV file can tell\n"},
      {"render v.env -o out.wav --rate 1073741824", 2,
       "imgenv render: --rate: 1073741824 is above the 1073741823 samples per second a 32-bit "
       "float WAV file can tell\n"},
      {"render v.env -o out.wav --rate 1", 2,
       "imgenv render: --rate: 1 is too low for the tone of 440 Hz: half the rate, 0.5 Hz, must "
       "lie above it\n"},
      {"render v.env -o out.wav --rate 3 --tone 2", 2,
       "imgenv render: --tone: 2 Hz does not lie below half the rate, 1.5 Hz\n"},
      {"plot big.env -o out.png", 1,
       "imgenv plot: big.env holds values from -1e+308 to 1.7e+308, too far apart for the plot's "
       "scale\n"},
      {"plot top.env -o out.png", 1,
       "imgenv plot: top.env holds values from 1.7e+308 to 1.7976931348623157e+308, too far "
       "apart for the plot's scale\n"},
      {"plot tiny.env -o out.png", 1,
       "imgenv plot: tiny.env holds values from 1e-40 to 2e-40, too close together for the "
       "plot's scale\n"},
      {"plot v.env -o out.png --scale 0:1e-40", 2,
       "imgenv plot: --scale 0:1e-40: the two are too close together for the plot's scale\n"},
      {"plot v.env -o out.png --scale -1e300:1e300", 2,
       "imgenv plot: --scale -1e+300:1e+300: the two are too far apart for the plot's scale\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.err, c.err);
    // Exactly the five envelopes saved above; wide.env is saved after the loop because it would
    // make six.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 5) << "a file was written";
  }
  // Just inside: the largest rate, values as far apart as the scale holds.
  SaveEnvelope(Path("wide.env"), {-1e38, 1e38}, 0, 1);
  // At 4 bytes a sample this is 4294967292 bytes per second, the last rate whose byte rate fits
  // WAV's 32-bit field; 1 ms keeps the file small.
  EXPECT_EQ(Run("render v.env -o out.wav --rate 1073741823 --duration 1ms").code, 0);
  EXPECT_EQ(Run("plot wide.env -o out.png").code, 0);
}
