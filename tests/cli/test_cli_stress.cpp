// One `imgenv trace` batch over a thousand damaged pictures among good ones.
#include <map>
#include <random>
#include <set>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "CliTestUtil.h"

namespace {

// A bitmap of the given bit depth (8 or 24) and compression (0, or 1 for
// RLE8) around data, the pixel bytes as stored; palette entries are greys.
std::string StoredBitmap(int width, int height, int bits, int compression, int nColours,
                   const std::string& data) {
  BmpFile f;
  f.width = width;
  f.height = height;
  f.bits = bits;
  f.compression = static_cast<std::uint32_t>(compression);
  f.coloursUsed = static_cast<std::uint32_t>(nColours);
  std::vector<std::uint32_t> greys;
  for (int i = 0; i < nColours; ++i)
    greys.push_back(0x010101u * static_cast<std::uint32_t>(255 - 255 * i / std::max(1, nColours - 1)));
  f.palette = PaletteBytes(greys);
  f.pixels.assign(data.begin(), data.end());
  const Bytes b = f.Encode();
  return std::string(b.begin(), b.end());
}

// A curve's dark pixel row in each column, top row 0.
std::vector<int> Curve(std::mt19937& rng, int width, int height) {
  std::vector<int> rows(static_cast<std::size_t>(width));
  for (int& r : rows) r = static_cast<int>(rng() % static_cast<unsigned>(height));
  return rows;
}

// 8 bits, uncompressed: palette 0 white, 1 black; index iBad, if set, at one
// pixel.
std::string Palette8(const std::vector<int>& curve, int height, int iBad = -1,
                     std::size_t nBadAt = 0) {
  const int width = static_cast<int>(curve.size());
  const int stride = (width + 3) / 4 * 4;
  std::string data;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) data += static_cast<char>(curve[std::size_t(x)] == y ? 1 : 0);
    data.append(std::size_t(stride - width), '\0');
  }
  if (iBad >= 0) {
    std::size_t at = nBadAt % data.size();
    while (at % std::size_t(stride) >= std::size_t(width)) at = (at + 1) % data.size();  // not padding
    data[at] = static_cast<char>(iBad);
  }
  return StoredBitmap(width, height, 8, 0, 2, data);
}

std::string Rgb24(const std::vector<int>& curve, int height) {
  const int width = static_cast<int>(curve.size());
  const int stride = (3 * width + 3) / 4 * 4;
  std::string data;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) data.append(3, curve[std::size_t(x)] == y ? '\0' : '\xFF');
    data.append(std::size_t(stride - 3 * width), '\0');
  }
  return StoredBitmap(width, height, 24, 0, 0, data);
}

// RLE8, one run per row piece: white up to the curve, one black pixel, white.
std::string Rle8(const std::vector<int>& curve, int height) {
  const int width = static_cast<int>(curve.size());
  std::string data;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      data += '\x01';
      data += curve[std::size_t(x)] == y ? '\x01' : '\x00';
    }
    data += std::string("\0\0", 2);
  }
  data += std::string("\0\1", 2);
  return StoredBitmap(width, height, 8, 1, 2, data);
}

std::string Png(const std::vector<int>& curve, int height) {
  QImage image(static_cast<int>(curve.size()), height, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (std::size_t x = 0; x < curve.size(); ++x) image.setPixel(int(x), curve[x], qRgb(0, 0, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "PNG"));
  return bytes.toStdString();
}

// The run-length damage a strict reader refuses, in a 6 x 3 picture.
const char* const kBadRuns[] = {
    "\x08\x01",                      // a run longer than its row
    "\x02\x01\x00\x02\x09\x00",      // a delta out of the picture
    "\x06\x01\x00\x00",              // data that stops after one of three rows
    "\x03\x05\x00\x01",              // an index outside the palette
    "\x00\x05\x01\x01",              // an absolute run cut short
};
const std::size_t kBadRunLengths[] = {2, 6, 4, 4, 4};

}  // namespace

class CliStress : public Cli {};

TEST_F(CliStress, AThousandDamagedPicturesInOneBatch) {
  const std::string& dir = m_dir;
  std::mt19937 rng(20261220);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

  std::map<std::string, std::string> files;  // every file that should be there: name, bytes
  std::vector<std::string> good, damaged;
  std::string args = "trace";
  auto add = [&](std::vector<std::string>& list, const std::string& name, const std::string& bytes) {
    files[name] = bytes;
    list.push_back(name);
    args += " " + name;
  };

  for (int i = 0; i < 1200; ++i) {
    char prefix[32];
    const int width = 1 + static_cast<int>(pick(40)), height = 1 + static_cast<int>(pick(30));
    const std::vector<int> curve = Curve(rng, width, height);
    if (i % 6 == 0) {  // one in six is good
      std::snprintf(prefix, sizeof prefix, "good-%04d", i);
      switch (i / 6 % 4) {
        case 0: add(good, prefix + std::string(".bmp"), Rgb24(curve, height)); break;
        case 1: add(good, prefix + std::string(".bmp"), Palette8(curve, height)); break;
        case 2: add(good, prefix + std::string(".bmp"), Rle8(curve, height)); break;
        default: add(good, prefix + std::string(".png"), Png(curve, height)); break;
      }
      continue;
    }
    std::snprintf(prefix, sizeof prefix, "damaged-%04d", i);
    const std::string name = prefix;
    std::string garbage = "GARBAGE";
    for (std::size_t n = pick(300); n > 0; --n) garbage += static_cast<char>(rng());
    switch (i % 7) {
      case 0: {  // cut somewhere before the end of its last row
        const std::string whole = i % 2 ? Rgb24(curve, height) : Palette8(curve, height);
        const auto nRow = static_cast<std::size_t>(i % 2 ? (3 * width + 3) / 4 * 4 : (width + 3) / 4 * 4);
        add(damaged, name + "-cut.bmp", whole.substr(0, pick(whole.size() - nRow + 1)));
        break;
      }
      case 1:
        add(damaged, name + "-index.bmp", Palette8(curve, height, 2 + int(pick(254)), pick(1 << 20)));
        break;
      case 2: {
        const std::size_t k = pick(std::size(kBadRuns));
        add(damaged, name + "-runs.bmp",
            StoredBitmap(6, 3, 8, 1, 2, std::string(kBadRuns[k], kBadRunLengths[k])));
        break;
      }
      case 3: {
        std::string bytes = Rgb24(curve, height);
        bytes[pick(2)] = "AZ"[pick(2)];
        add(damaged, name + "-signature.bmp", bytes);
        break;
      }
      case 4: add(damaged, name + "-garbage.bmp", garbage); break;
      case 5: add(damaged, name + "-garbage" + (i % 2 ? ".png" : ".jpg"), garbage); break;
      default: {  // a PNG cut inside its image data
        const std::string whole = Png(curve, height);
        const std::size_t at = whole.find("IDAT");
        add(damaged, name + "-cut.png", whole.substr(0, at + 4 + pick(6)));
        break;
      }
    }
  }
  ASSERT_EQ(damaged.size(), 1000u);
  // Some damaged pictures have an envelope from an earlier run: it must stay.
  for (std::size_t k = 0; k < damaged.size(); k += 10)
    files[fs::path(damaged[k]).replace_extension(".env").string()] = "earlier envelope";
  for (const auto& [name, bytes] : files) WriteBytes(dir + "/" + name, bytes.data(), bytes.size());

  const Result r = Run(args);
  const std::string& sErr = r.err;
  const std::string& sOut = r.out;
  ASSERT_EQ(r.code, 1) << sErr.substr(sErr.size() > 3000 ? sErr.size() - 3000 : 0);

  // One line for each damaged picture, starting with its name and a reason.
  std::multiset<std::string> named;
  std::istringstream lines(sErr);
  for (std::string line; std::getline(lines, line);) {
    const std::string lead = "imgenv trace: ";
    ASSERT_EQ(line.rfind(lead, 0), 0u) << line;
    const std::size_t end = line.find_first_of(": ", lead.size());
    ASSERT_NE(end, std::string::npos) << line;
    EXPECT_GT(line.size(), end + 4) << line;
    named.insert(line.substr(lead.size(), end - lead.size()));
  }
  EXPECT_EQ(named, std::multiset<std::string>(damaged.begin(), damaged.end()));

  long long nValues = 0;
  for (const std::string& name : good) {
    pic::TBitmap bitmap;
    bitmap.LoadFromFile(dir + "/" + name);
    blk::Block trace, expected, stored;
    TraceCurve(trace, bitmap, 0.5);
    ASSERT_TRUE(ShapeEnvelope(expected, trace, 60, true));
    const std::string env = fs::path(name).replace_extension(".env").string();
    ASSERT_TRUE(stored.Load((dir + "/" + env).c_str(), 0, -1)) << env;
    EXPECT_EQ(Values(stored), Values(expected)) << name;
    EXPECT_EQ(stored.GetSize(), bitmap.Width()) << name;
    files[env] = Slurp(dir + "/" + env);
    nValues += stored.GetSize();
  }
  EXPECT_EQ(sOut, "200 pictures traced, " + std::to_string(nValues) + " values written, 1000 failed\n");

  // Nothing else: no envelope of a damaged picture, no temporary file, and
  // every earlier envelope as it was.
  std::map<std::string, std::string> found;
  for (const auto& e : fs::directory_iterator(dir))
    found[e.path().filename().string()] = Slurp(e.path().string());
  EXPECT_EQ(found.size(), files.size());
  for (const auto& [name, bytes] : found) {
    const auto it = files.find(name);
    EXPECT_TRUE(it != files.end() && it->second == bytes) << name;
  }
}
