// The trace straight from a picture file's rows: the plain trace stops reading
// rows at the deepest column's first dark pixel, yet damage anywhere in the
// file, its end chunks too, refuses the picture; so does the trace with
// options, which reads the rows once or twice.
#include <gtest/gtest.h>

#include <functional>

#include "BlockTestUtil.h"
#include "PngFixture.h"
#include "core/Trace.h"
#include "core/TraceOptions.h"

using D = std::vector<double>;

namespace {

constexpr std::uint8_t L = 0xF0, K = 0x00;

std::string WriteFile(const std::string& name, const Bytes& bytes) {
  const std::string path = TempPath(name);
  WriteBytes(path, bytes.data(), bytes.size());
  return path;
}

// Pictures of 6 x 5 greys and their plain traces, worked out by hand: column x
// is the height above the bottom edge of its first dark pixel (5 for the top
// row), columns without one filled in between their neighbours.
const struct Fixture {
  const char* name;
  std::vector<Bytes> rows;
  D trace;
} kFixtures[] = {
    // Every column dark in the top row: the scan needs no second row.
    {"top", {{K, K, K, K, K, K}, {L, L, L, L, L, L}, {L, K, L, L, L, L}, {L, L, L, L, L, L}, {L, L, L, L, L, L}},
     {5, 5, 5, 5, 5, 5}},
    // A curve down to the bottom row, column 2 without a dark pixel: every row
    // is read.
    {"bottom", {{L, L, L, L, L, K}, {L, L, L, L, K, L}, {L, L, L, K, L, L}, {L, L, L, L, L, L}, {K, K, L, L, L, L}},
     {1, 1, 2, 3, 4, 5}},
};

D PlainTrace(const std::string& path) {
  pic::RowReader rows(path);
  blk::Block b;
  TraceCurve(b, rows, 0.5);
  return Values(b);
}

// The trace with options, in its three ways of reading: once with the first
// run of each column (a given pen), twice (the region and pen found).
trace::TraceOptions WithPen() {
  trace::TraceOptions o;
  o.pen = 0x000000;
  return o;
}

}  // namespace

TEST(TraceRows, TheUndamagedFixturesTrace) {
  for (const Fixture& f : kFixtures) {
    const std::string path = WriteFile(std::string(f.name) + ".png", Png(GreyPngChunks(f.rows)));
    EXPECT_EQ(PlainTrace(path), f.trace) << f.name;
    EXPECT_EQ(Values(trace::TraceWithOptions(path, WithPen()).trace), f.trace) << f.name;
    EXPECT_NO_THROW(trace::TraceWithOptions(path, trace::TraceOptions::Auto())) << f.name;
  }
}

TEST(TraceRows, DamageAfterTheRowsRefusesThePicture) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> trace;
  } traces[] = {
      {"plain", [](const std::string& path) { PlainTrace(path); }},
      {"pen", [](const std::string& path) { trace::TraceWithOptions(path, WithPen()); }},
      {"auto", [](const std::string& path) { trace::TraceWithOptions(path, trace::TraceOptions::Auto()); }},
  };
  for (const Fixture& f : kFixtures)
    for (const DamagedPng& c : DamageAfterTheRows(f.rows)) {
      const std::string path = WriteFile(c.name, c.bytes);
      for (const auto& t : traces) {
        SCOPED_TRACE(std::string(f.name) + ", " + c.name + ", " + t.name);
        try {
          t.trace(path);
          ADD_FAILURE() << "traced without an error";
        } catch (const imgenv::Error& e) {
          EXPECT_EQ(std::string(e.what()), path + ": " + c.reason);
        }
      }
    }
}
