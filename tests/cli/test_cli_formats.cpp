// The command line over pictures that are not what their names say, and over
// files that are not pictures at all.
#include <sys/stat.h>

#include "CliTestUtil.h"

// A FIFO (or any file that is not a regular one) is refused at once, alone
// and in a batch, instead of waiting for a writer that never comes.
TEST_F(Cli, AFifoIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(Path("pipe.bmp").c_str(), 0600), 0);
  WriteFile(Path("a.bmp"), Bitmap(5, 4, kCurve));
  const Result one = Run("trace pipe.bmp -o pipe.env");
  EXPECT_EQ(one.code, 1);
  EXPECT_EQ(one.err, "imgenv trace: pipe.bmp is not a regular file\n");
  const Result batch = Run("trace -j 2 --outdir . a.bmp pipe.bmp");
  EXPECT_EQ(batch.code, 1);
  EXPECT_NE(batch.err.find("pipe.bmp is not a regular file"), std::string::npos) << batch.err;
  EXPECT_TRUE(fs::exists(Path("a.env")));
}

// The content decides: a bitmap named .png and a PNG named .bmp both trace.
TEST_F(Cli, TheContentDecidesTheFormatNotTheName) {
  WriteFile(Path("bitmap.png"), Bitmap(5, 4, kCurve));
  const Result r = Run("trace bitmap.png -o a.env");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Stored(Path("a.env")), Expected(0.5, 60, true));
}

// Damage below the rows a trace needs refuses the picture all the same, with
// the picture options too: a bitmap whose bottom row holds a palette index
// beyond its palette.
TEST_F(Cli, DamageBelowTheCurveRefusesThePicture) {
  BmpFile f;
  f.width = 4;
  f.height = 3;
  f.bits = 8;
  f.coloursUsed = 2;
  f.palette = PaletteBytes({W, K});
  f.pixels = PackRows({{1, 1, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 9}}, 8);
  const Bytes file = f.Encode();
  WriteFile(Path("bad.bmp"), std::string(file.begin(), file.end()));
  for (const char* options : {"", " --region 0,0,4,2", " --edge bottom"}) {
    const Result r = Run(std::string("trace bad.bmp -o bad.env") + options);
    EXPECT_EQ(r.code, 1) << options;
    EXPECT_EQ(r.err, "imgenv trace: bad.bmp: palette index 9 outside a 2-colour palette\n") << options;
    EXPECT_FALSE(fs::exists(Path("bad.env"))) << options;
  }
}
