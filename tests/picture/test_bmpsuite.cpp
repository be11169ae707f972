// The public bitmap corpus in bmpsuite/: g/ good files decode right, q/
// questionable ones decode where their meaning is clear or are refused
// cleanly, b/ bad ones are refused or decoded, never a crash.
#include <algorithm>
#include <filesystem>
#include <map>

#include <QImage>

#include <gtest/gtest.h>

#include "picture/Picture.h"

using imgenv::Error;
using pic::RowReader;
using pic::TBitmap;

namespace {

const std::string kSuite = IMGENV_BMPSUITE_DIR;

// The names keep their folder, as in "g/pal1.bmp", which is the form that Load takes and the
// tables below use. They are sorted because the order of a directory iterator is unspecified.
std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite + "/" + dir))
    files.push_back(dir + "/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The picture, or the message it was refused with.
struct Verdict {
  // The rows follow each other without gaps, top row first, so the height is not stored: it is the
  // number of pixels divided by the width.
  std::vector<std::uint32_t> pixels;
  int width = 0;
  std::string error;
};

Verdict Load(const std::string& file) {
  Verdict v;
  TBitmap bitmap;
  try {
    bitmap.LoadFromFile(kSuite + "/" + file);
  } catch (const imgenv::Error& e) {
    v.error = e.what();
    // A refused file leaves the width 0 and the pixels empty, so two refusals can be compared
    // field by field.
    return v;
  }
  v.width = bitmap.Width();
  for (int y = 0; y < bitmap.Height(); ++y)
    v.pixels.insert(v.pixels.end(), bitmap.ScanLine(y), bitmap.ScanLine(y) + bitmap.Width());
  return v;
}

// A channel of n bits scaled to 0..255 the way our reader rounds.
int Scale(int v, int n) {
  const int max = (1 << n) - 1;
  // Adding half the divisor rounds to the nearest value: for 16 of 5 bits, (4080 + 15) / 31 gives
  // 132, where plain division gives 131.
  return (v * 255 + max / 2) / max;
}

}  // namespace

TEST(BmpSuite, GoodFilesDecodeAsQtDecodesThem) {
  const auto files = FilesIn("g");
  // With an empty folder the loop would check nothing and the test would pass.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const Verdict v = Load(file);
    ASSERT_EQ(v.error, "");
    const QImage qt(QString::fromStdString(kSuite + "/" + file));
    ASSERT_FALSE(qt.isNull());
    ASSERT_EQ(v.width, qt.width());
    // This also guards the indexing below: with fewer pixels than Qt reports, the comparison would
    // read past the end of the vector.
    ASSERT_EQ(v.pixels.size(), static_cast<std::size_t>(qt.width()) * static_cast<std::size_t>(qt.height()));
    // Qt widens the 5 and 6 bits of 16-bit pixels by a shift; we round to the full range.
    const bool b16 = file.find("rgb16") != std::string::npos;
    const int greenBits = file.find("565") != std::string::npos ? 6 : 5;
    // Mismatches are counted, so a file that decodes wrongly gives one failure instead of one for
    // each pixel.
    int mismatches = 0;
    for (int y = 0; y < qt.height(); ++y) {
      for (int x = 0; x < qt.width(); ++x) {
        const QRgb c = qt.pixel(x, y);
        int r = qRed(c), g = qGreen(c), b = qBlue(c);
        if (b16) {
          // The shift recovers the stored bits from Qt's value, and Scale widens them anew. A
          // stored 3 is 24 in Qt and 25 here; 24 >> 3 is 3 again, and Scale(3, 5) gives 25.
          r = Scale(r >> 3, 5);
          g = Scale(g >> (8 - greenBits), greenBits);
          b = Scale(b >> 3, 5);
        }
        // QRgb has red above blue, while our pixels have red in the low byte, so the value is put
        // together from its channels.
        const auto expected = static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
        mismatches += v.pixels[static_cast<std::size_t>(y * v.width + x)] != expected;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

// Files that hold the same picture in other layouts decode to the same pixels.
TEST(BmpSuite, LayoutsOfOnePictureAgree) {
  // Each key is the reference for the files listed with it. Those from b/ have damage in fields
  // that do not change how the pixels are read, so they must load without an error.
  const std::map<std::string, std::vector<std::string>> same = {
      {"g/pal1.bmp", {"b/badbitssize.bmp", "b/baddens1.bmp", "b/baddens2.bmp", "b/badfilesize.bmp", "b/badplanes.bmp"}},
      {"g/pal4.bmp", {"g/pal4rle.bmp"}},
      {"g/pal8.bmp",
       {"g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp", "g/pal8v5.bmp",
        "q/pal8os2sp.bmp", "q/pal8os2v2.bmp", "q/pal8os2v2-16.bmp", "q/pal8os2v2-sz.bmp", "q/pal8os2v2-40sz.bmp",
        "q/pal8os2-hs.bmp", "q/pal8os2-sz.bmp", "q/pal8offs.bmp", "q/pal8oversizepal.bmp", "b/badpalettesize.bmp",
        "b/rletopdown.bmp"}},
      {"g/rgb16.bmp", {"g/rgb16bfdef.bmp", "q/rgb16faketrns.bmp", "q/rgba16-5551.bmp"}},
      {"g/rgb16-565.bmp", {"g/rgb16-565pal.bmp"}},
      {"g/rgb24.bmp",
       {"g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp", "q/rgb32h52.bmp", "q/rgb32fakealpha.bmp",
        "q/rgb24largepal.bmp", "q/rgb24prof.bmp", "q/rgb24lprof.bmp", "q/rgb32-xbgr.bmp"}},
  };
  for (const auto& [reference, others] : same) {
    const Verdict expected = Load(reference);
    ASSERT_EQ(expected.error, "") << reference;
    for (const std::string& file : others) {
      SCOPED_TRACE(file);
      const Verdict v = Load(file);
      EXPECT_EQ(v.error, "");
      EXPECT_EQ(v.width, expected.width);
      // The vectors are compared inside EXPECT_TRUE so that a failure does not print their
      // contents.
      EXPECT_TRUE(v.pixels == expected.pixels);
    }
  }
}

TEST(BmpSuite, QuestionableAndBadFilesDecodeOrAreRefusedCleanly) {
  for (const char* dir : {"q", "b", "x"}) {
    for (const std::string& file : FilesIn(dir)) {
      SCOPED_TRACE(file);
      const Verdict v = Load(file);
      // Either outcome is accepted; a refusal must begin with the full path. An exception of
      // another type would escape from Load and fail the test.
      if (!v.error.empty()) {
        EXPECT_EQ(v.error.rfind(kSuite + "/" + file, 0), 0u) << v.error;
      }
    }
  }
}

TEST(BmpSuite, DamageThatTouchesThePixelsIsRefused) {
  // The reason is appended directly to the path, so each text brings its own separator: a colon
  // for most, a space for "is cut short".
  const std::map<std::string, std::string> refused = {
      {"b/badbitcount.bmp", ": unknown bit depth 30000"},
      {"b/badheadersize.bmp", ": unknown header size 66"},
      {"b/badrle.bmp", ": a run of 32 pixels at column 113 leaves its row of 127"},
      {"b/badrle4.bmp", ": a run of 32 pixels at column 107 leaves its row of 127"},
      {"b/badrle4bis.bmp", ": a delta of (145, 0) at column 27 leaves the picture"},
      {"b/badrle4ter.bmp", ": a delta of (145, 1) at column 27 leaves the picture"},
      {"b/badrlebis.bmp", ": a delta of (145, 0) at column 27 leaves the picture"},
      {"b/badrleter.bmp", ": a delta of (145, 1) at column 27 leaves the picture"},
      {"b/badwidth.bmp", ": negative width -127"},
      {"b/pal8badindex.bmp", ": palette index 102 outside a 101-colour palette"},
      {"b/reallybig.bmp", ": 3000000x2000000 pixels exceed the limit of 1073741824 pixels"},
      {"b/shortfile.bmp", " is cut short: 13 of 64 rows"},
      {"q/rgba64.bmp", ": unknown bit depth 64"},
      {"x/ba-bm.bmp", ": Unsupported image format"},  // an OS/2 bitmap array, not a bitmap
  };
  for (const auto& [file, reason] : refused) EXPECT_EQ(Load(file).error, kSuite + "/" + file + reason);
}

// Every row read, or only the top one and then Finish: the verdict is the same.
TEST(BmpSuite, RowReaderGivesTheVerdictOfLoadFromFile) {
  for (const char* dir : {"g", "q", "b", "x"}) {
    for (const std::string& file : FilesIn(dir)) {
      SCOPED_TRACE(file);
      const Verdict expected = Load(file);
      for (const bool bEveryRow : {true, false}) {
        Verdict v;
        try {
          RowReader reader(kSuite + "/" + file);
          v.width = reader.Width();
          // The short pass reads the top row alone. In a bottom-up file that row is stored last,
          // so damage in the others is left for Finish to report.
          for (int y = 0; y < (bEveryRow ? reader.Height() : 1); ++y) {
            const std::uint32_t* p = reader.NextRow();
            v.pixels.insert(v.pixels.end(), p, p + reader.Width());
          }
          reader.Finish();
        } catch (const imgenv::Error& e) {
          // An error may come after the width and some rows were stored. They are dropped, since
          // the verdict of Load for a refused file has neither.
          v = Verdict{};
          v.error = e.what();
        }
        EXPECT_EQ(v.error, expected.error);
        EXPECT_EQ(v.width, expected.width);
        // After the short pass there is only one row, so just the error and the width can be
        // compared.
        if (bEveryRow) {
          EXPECT_TRUE(v.pixels == expected.pixels);
        }
      }
    }
  }
}
