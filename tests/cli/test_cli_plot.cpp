// imgenv plot and imgenv trace --plot: the PNG pictures hold, pixel for pixel,
// what Draw paints for the same values.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <QImage>

#include "CliTestUtil.h"
#include "raster/Image.h"

namespace {

// Draw's own raster for b, as the command line draws it.
raster::TImage Drawn(blk::Block b, int iWidth, int iHeight, double dYMin = 0, double dYMax = 0, int iDivX = 0,
             int iDivY = 0) {
  raster::TImage image(iWidth, iHeight);
  b.Draw(&image, dYMin, dYMax, iDivX, iDivY);
  return image;
}

// Empty when the PNG holds the raster exactly, else what differs.
std::string Compare(const std::string& png, const raster::TImage& image) {
  const QImage read(QString::fromStdString(png), "PNG");
  if (read.isNull()) return png + " cannot be read";
  if (read.hasAlphaChannel()) return png + " has an alpha channel";
  const raster::TCanvas& raster = *image.Picture();
  if (read.width() != raster.Width() || read.height() != raster.Height())
    return png + " is " + std::to_string(read.width()) + "x" + std::to_string(read.height());
  const QImage rgb = read.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < raster.Height(); ++y)
    for (int x = 0; x < raster.Width(); ++x) {
      const raster::TColor c = raster.Pixel(x, y);
      const QRgb q = rgb.pixel(x, y);
      if (qRed(q) != int(c & 0xFF) || qGreen(q) != int((c >> 8) & 0xFF) ||
          qBlue(q) != int((c >> 16) & 0xFF))
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
    }
  return "";
}

// Values on both sides of zero: a zero line, and labels that need a decimal
// separator.
blk::Block Wave(int n) {
  blk::Block b(n);
  for (int k = 0; k < n; ++k) b[k] = 2.5 * std::sin(k * 0.05) + 0.75;
  return b;
}

}  // namespace

// Draw's labels follow the user's decimal separator: the expected rasters are
// drawn in the locale the program runs in.
raster::TImage DrawnIn(const char* locale, const blk::Block& b, int iWidth, int iHeight, double dYMin = 0,
               double dYMax = 0, int iDivX = 0, int iDivY = 0) {
  setenv("LC_ALL", locale, 1);
  raster::TImage image = Drawn(b, iWidth, iHeight, dYMin, dYMax, iDivX, iDivY);
  unsetenv("LC_ALL");
  return image;
}

TEST_F(Cli, PlotDrawsAsDraw) {
  const blk::Block dense = Wave(1500), sparse = Wave(12);
  ASSERT_TRUE(blk::Block(dense).Save(Path("dense.env").c_str()));
  ASSERT_TRUE(blk::Block(sparse).Save(Path("sparse.env").c_str()));
  const char* const en = "en_US.UTF-8";
  const char* const de = "de_DE.UTF-8";
  const struct {
    const char* args;
    const char* locale;
    raster::TImage expected;
  } cases[] = {
      {"dense.env", en, DrawnIn(en, dense, 571, 293)},
      {"sparse.env", en, DrawnIn(en, sparse, 571, 293)},
      {"sparse.env", de, DrawnIn(de, sparse, 571, 293)},
      {"dense.env --size 300x120", en, DrawnIn(en, dense, 300, 120)},
      {"sparse.env --size 40X35", en, DrawnIn(en, sparse, 40, 35)},
      {"dense.env --scale -1:3", en, DrawnIn(en, dense, 571, 293, -1, 3)},
      {"sparse.env --scale=-0,5:2,25", de, DrawnIn(de, sparse, 571, 293, -0.5, 2.25)},
      {"dense.env --grid 4,2", en, DrawnIn(en, dense, 571, 293, 0, 0, 4, 2)},
      {"sparse.env --grid 1,0", en, DrawnIn(en, sparse, 571, 293, 0, 0, 1, 0)},
      {"dense.env --grid 5,3 --scale 0:4 --size 200x100", en,
       DrawnIn(en, dense, 200, 100, 0, 4, 5, 3)},
  };
  for (const auto& c : cases) {
    const std::string args = std::string("plot -o out.png ") + c.args;
    SCOPED_TRACE(args + " in " + c.locale);
    const Result r = Run(args, c.locale);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_EQ(Compare(Path("out.png"), c.expected), "");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 3);  // no temporary files
}

TEST_F(Cli, TracePlotsTheEnvelopeAsTheWindowDoes) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  const raster::TImage expected = DrawnIn("en_US.UTF-8", ExpectedBlock(0.5, 60, true), 571, 293);
  Result r = Run("trace curve.bmp --plot curve.png");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "1 picture traced, 5 values written, 0 failed\n");
  EXPECT_EQ(Stored(Path("curve.env")), Expected(0.5, 60, true));
  EXPECT_EQ(Compare(Path("curve.png"), expected), "");

  // The plot shows the envelope as shaped, and goes where it is told.
  fs::create_directories(Path("plots"));
  r = Run("trace curve.bmp --linear -o flat.env --plot plots/flat.png");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Compare(Path("plots/flat.png"),
                    DrawnIn("en_US.UTF-8", ExpectedBlock(0.5, 60, false), 571, 293)),
            "");
}

// Many pictures at once into folders that do not exist yet: each envelope
// and plot named after its picture, nothing else left behind.
TEST_F(Cli, TraceSeveralPicturesIntoFolders) {
  fs::create_directories(Path("in"));
  std::string args = "trace -j 3 --outdir out/deep --plot out/deep";
  for (int i = 0; i < 12; ++i) {
    WriteFile(Path("in/p" + std::to_string(i) + ".bmp"), Bitmap(5, 4, kCurve));
    args += " in/p" + std::to_string(i) + ".bmp";
  }
  Result r = Run(args);
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "12 pictures traced, 60 values written, 0 failed\n");
  const raster::TImage expected = DrawnIn("en_US.UTF-8", ExpectedBlock(0.5, 60, true), 571, 293);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(Stored(Path("out/deep/p" + std::to_string(i) + ".env")), Expected(0.5, 60, true));
    EXPECT_EQ(Compare(Path("out/deep/p" + std::to_string(i) + ".png"), expected), "");
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(Path("out/deep")), {}), 24);  // no temporary files

  // --plot names a folder by a final /, or by naming no PNG for several
  // pictures; a single picture's --plot NAME stays a file.
  const struct {
    const char* args;
    const char* made;
  } folders[] = {
      {"trace in/p0.bmp -o p0.env --plot plots/", "plots/p0.png"},
      {"trace in/p0.bmp in/p1.bmp --outdir env --plot graphs", "graphs/p1.png"},
      {"trace in/p0.bmp -o p0.env --plot graph", "graph"},
  };
  for (const auto& f : folders) {
    r = Run(f.args);
    EXPECT_EQ(r.code, 0) << f.args << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(Path(f.made))) << f.args;
  }
}

TEST_F(Cli, AOnePixelWidePictureGetsItsEnvelopeButNoPlot) {
  WriteFile(Path("line.bmp"), Bitmap(1, 3, {W, K, W}));
  WriteFile(Path("line.png"), "old plot");
  const Result r = Run("trace line.bmp --plot line.png");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err,
            "imgenv trace: line.bmp is one pixel wide: its envelope line.env is saved, but one "
            "value gives no plot\n");
  EXPECT_EQ(r.out, "1 picture traced, 1 values written, 0 failed, 1 not plotted\n");
  EXPECT_EQ(Stored(Path("line.env")), D{2});
  EXPECT_EQ(Slurp(Path("line.png")), "old plot");
}

TEST_F(Cli, PlotErrors) {
  WriteFile(Path("curve.bmp"), Bitmap(5, 4, kCurve));
  ASSERT_TRUE(MakeBlock({1, 2, 3}).Save(Path("v.env").c_str()));
  ASSERT_TRUE(MakeBlock({1}).Save(Path("one.env").c_str()));
  ASSERT_TRUE(blk::Block().Save(Path("none.env").c_str()));
  const std::string v = Slurp(Path("v.env"));
  WriteFile(Path("cut.env"), v.substr(0, v.size() - 4));
  WriteFile(Path("old.png"), "old plot");
  const struct {
    const char* args;
    int code;
    const char* message;
  } cases[] = {
      {"plot -o p.png", 2, "imgenv plot: no envelope file given; see imgenv plot --help\n"},
      {"plot v.env", 2, "imgenv plot: no picture to write: give -o OUT.png\n"},
      {"plot v.env one.env -o p.png", 2, "takes one envelope file, 2 given"},
      {"plot missing.env -o p.png", 1, "cannot open missing.env: No such file or directory"},
      {"plot curve.bmp -o p.png", 1, "curve.bmp is not an envelope file"},
      {"plot cut.env -o old.png", 1,
       "imgenv plot: cut.env is cut short: its header gives 3 values, the file holds 2\n"},
      {"plot one.env -o old.png", 1, "imgenv plot: one.env holds one value: a plot needs at least two\n"},
      {"plot none.env -o p.png", 1, "none.env holds no values: a plot needs at least two"},
      {"plot v.env -o v.env", 2, "-o v.env would replace the envelope file itself"},
      {"plot v.env -o nofolder/p.png", 1, "imgenv plot: cannot write nofolder/p.png: No such file or directory\n"},
      {"plot v.env -o p.png --size 571", 2, "--size: \"571\" is not WIDTHxHEIGHT, such as 571x293"},
      {"plot v.env -o p.png --size -5x100", 2, "--size: \"-5x100\" is not WIDTHxHEIGHT"},
      {"plot v.env -o p.png --size 0x100", 2, "--size 0x100: the width must be 1 to 16384 pixels, the height 35 to 16384"},
      {"plot v.env -o p.png --size 100x34", 2, "--size 100x34: the width"},
      {"plot v.env -o p.png --size 16385x100", 2, "--size 16385x100: the width"},
      {"plot v.env -o p.png --scale 3", 2, "--scale: \"3\" is not MIN:MAX, such as 0:100"},
      {"plot v.env -o p.png --scale 3:1", 2, "--scale 3:1: MIN must be below MAX"},
      {"plot v.env -o p.png --scale 2:2", 2, "--scale 2:2: MIN must be below MAX"},
      {"plot v.env -o p.png --scale a:1", 2, "--scale: \"a\" is not a number"},
      {"plot v.env -o p.png --grid 4", 2, "--grid: \"4\" is not X,Y, such as 4,2"},
      {"plot v.env -o p.png --grid 4,-1", 2, "--grid: \"4,-1\" is not X,Y"},
      {"plot v.env -o p.png --grid 1001,2", 2, "--grid 1001,2: at most 1000 divisions each way"},
      {"trace curve.bmp curve.bmp --plot p.png", 2, "--plot names the plot of one picture, 2 given; use --plot DIR"},
      {"trace curve.bmp --plot curve.bmp", 1, "curve.bmp: the plot curve.bmp would replace the picture itself\n"},
      {"trace curve.bmp -o x.png --plot x.png", 1, "curve.bmp: its plot x.png is also the envelope of curve.bmp"},
      {"trace curve.bmp --plot nofolder/p.png", 1, "imgenv trace: cannot write nofolder/p.png: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_EQ(Lines(r.err), 1) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
  // Nothing written, nothing replaced: not even the envelope of a picture
  // whose plot could not be written.
  EXPECT_FALSE(fs::exists(Path("p.png")));
  EXPECT_FALSE(fs::exists(Path("curve.env")));
  EXPECT_FALSE(fs::exists(Path("x.png")));
  EXPECT_EQ(Slurp(Path("old.png")), "old plot");
  EXPECT_EQ(Slurp(Path("v.env")), v);
  EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), {}), 6);  // no temporary files
}

TEST_F(Cli, PlotHelp) {
  const Result r = Run("plot --help");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out.rfind("Usage: imgenv plot FILE.env -o OUT.png", 0), 0u) << r.out;
  for (const char* option : {"-o OUT.png", "--size WxH", "--scale MIN:MAX", "--grid X,Y", "--help"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  EXPECT_NE(Run("--help").out.find("plot FILE.env"), std::string::npos);
  EXPECT_NE(Run("trace --help").out.find("--plot DIR"), std::string::npos);
}

namespace {

// Noise with runs, repeats and NaNs (never first): what column extremes are
// made of, and where taking them apart from their columns could go wrong.
blk::Block Rough(int n, unsigned seed, bool bInfinities) {
  blk::Block b(n);
  unsigned x = seed;
  for (int k = 0; k < n; ++k) {
    x = x * 1103515245u + 12345u;
    const unsigned r = (x >> 8) % 1000;
    double v = std::sin(k * 1e-4) * 100 + static_cast<double>(r % 97) - 48;
    if (r < 7 && k > 0) v = std::nan("");
    if (bInfinities && r == 7) v = std::numeric_limits<double>::infinity();
    if (bInfinities && r == 8) v = -std::numeric_limits<double>::infinity();
    if (r == 9) v = 0.0;
    if (r == 10) v = -0.0;
    b[k] = v;
  }
  return b;
}

}  // namespace

// Files of many more values than columns are streamed through a summary;
// the picture must be Draw's for the whole file, pixel for pixel.
TEST_F(Cli, PlotOfALargeFileDrawsAsDrawOfAllItsValues) {
  const char* const en = "en_US.UTF-8";
  const struct {
    int n;
    const char* size;
    int w, h;
  } cases[] = {
      {200000, "571x293", 571, 293},
      {200000, "300x120", 300, 120},
      {4 * 571 + 2, "571x293", 571, 293},  // the smallest file summed up
      {571 * 350 + 1, "571x293", 571, 293},  // columns that end on the last value
      {140000, "16384x40", 16384, 40},
      {100000, "1x40", 1, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    const blk::Block rough = Rough(c.n, 7u * static_cast<unsigned>(c.n), false);
    ASSERT_TRUE(blk::Block(rough).Save(Path("rough.env").c_str()));
    Result r = Run(std::string("plot rough.env -o rough.png --size ") + c.size);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Compare(Path("rough.png"), DrawnIn(en, rough, c.w, c.h)), "");
    const blk::Block wave = Wave(c.n);
    ASSERT_TRUE(blk::Block(wave).Save(Path("wave.env").c_str()));
    r = Run(std::string("plot wave.env -o wave.png --grid 3,2 --size ") + c.size);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Compare(Path("wave.png"), DrawnIn(en, wave, c.w, c.h, 0, 0, 3, 2)), "");
  }
}

// Values that are not finite are left out of the plot and of its scale: a
// file with infinities is drawn as if they were gaps, and a NaN first value
// no longer leaves the plot blank.
TEST_F(Cli, PlotLeavesOutValuesThatAreNotFinite) {
  const char* const en = "en_US.UTF-8";
  for (const int n : {40, 200000}) {
    SCOPED_TRACE(n);
    blk::Block b = Rough(n, 99, true), gaps = b;
    for (int k = 0; k < n; ++k)
      if (std::isinf(gaps[k])) gaps[k] = std::nan("");
    ASSERT_TRUE(blk::Block(b).Save(Path("inf.env").c_str()));
    Result r = Run("plot inf.env -o inf.png");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Compare(Path("inf.png"), DrawnIn(en, gaps, 571, 293)), "");

    // A NaN first: the scale of the finite values, as --scale would give it.
    b[0] = std::nan("");
    ASSERT_TRUE(blk::Block(b).Save(Path("nan.env").c_str()));
    r = Run("plot nan.env -o nan.png");
    ASSERT_EQ(r.code, 0) << r.err;
    double lo = 0, hi = 0;
    bool bAny = false;
    for (int k = 0; k < n; ++k)
      if (std::isfinite(b[k])) {
        lo = bAny ? std::min(lo, b[k]) : b[k];
        hi = bAny ? std::max(hi, b[k]) : b[k];
        bAny = true;
      }
    const double top = std::max(std::fabs(lo), std::fabs(hi));  // both signs: symmetric
    gaps[0] = std::nan("");
    EXPECT_EQ(Compare(Path("nan.png"), DrawnIn(en, gaps, 571, 293, -top, top)), "");
    int nBlack = 0;
    const QImage picture(QString::fromStdString(Path("nan.png")));
    for (int y = 20; y < picture.height() - 20; ++y)
      for (int x = 0; x < picture.width(); ++x) nBlack += qGray(picture.pixel(x, y)) == 0;
    EXPECT_GT(nBlack, 100);
  }
  ASSERT_TRUE(MakeBlock({std::nan(""), std::numeric_limits<double>::infinity()})
                  .Save(Path("none.env").c_str()));
  const Result r = Run("plot none.env -o none.png");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "imgenv plot: none.env holds no finite value: nothing to plot\n");
  EXPECT_FALSE(fs::exists(Path("none.png")));
}
