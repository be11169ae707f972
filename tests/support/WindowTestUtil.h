// What the window tests share: pictures written as bitmaps, the plot Draw
// itself makes for an envelope, and the dialogs and message boxes answered
// through their seams.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "BlockTestUtil.h"
#include "BmpFixture.h"
#include "core/Envelope.h"
#include "FileDialog.h"
#include "Form1.h"
#include "ImageView.h"
#include "MessageBox.h"
#include "RasterImage.h"
#include "raster/Image.h"

namespace window_test {

// A picture as rows of 0x00BBGGRR pixels, top row first.
struct Picture {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;
  // Pixel (x, y) of the picture, both inside it.
  std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrey = 0x707070;  // luminance 0.4375

// White, with one pixel of colour ink per column at row rowOf(x).
template <class RowOf>
inline Picture Curve(int width, int height, RowOf rowOf, std::uint32_t ink = kBlack) {
  Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), kWhite)};
  for (int x = 0; x < width; ++x) p.At(x, rowOf(x)) = ink;
  return p;
}

// A 24-bit Windows bitmap of the picture.
inline std::string WriteBmp(const std::string& name, const Picture& p) {
  const Bytes out = Bitmap24(p.width, p.height, p.pixels);
  const std::string path = TempPath(name);
  WriteBytes(path, out.data(), out.size());
  return path;
}

// What the user sees in Image1, in raster pixels. On a screen of a device
// pixel ratio of 2 and more each raster pixel must cover a square of device
// pixels.
inline QImage Shown(TForm1& form) {
  QImage grab = form.Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
  grab.setDevicePixelRatio(1);
  const int k = form.Image1->PixelSize();
  if (k == 1) return grab;
  const QImage reduced =
      grab.scaled(grab.size() / k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  EXPECT_EQ(reduced.scaled(grab.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation), grab)
      << "plot pixels not shown as squares";
  return reduced;
}

// The size of the raster Draw paints: Image1's device pixels over the whole
// part of the device pixel ratio.
inline QSize RasterSize(TForm1& form) {
  const double dpr = form.devicePixelRatioF();
  const int k = std::max(1, static_cast<int>(dpr));
  return QSize(static_cast<int>(std::lround(form.Image1->width() * dpr / k)),
               static_cast<int>(std::lround(form.Image1->height() * dpr / k)));
}

// Draw's own picture of the envelope in a control of the given size.
inline QImage DrawnByBlock(blk::Block envelope, QSize size) {
  raster::TImage image(size.width(), size.height());
  envelope.Draw(&image, 0.0, 0.0, 0, 0);
  return window::RasterToQImage(*image.Picture());
}

// The envelope of a trace in the given shape.
inline blk::Block Envelope(const blk::Block& trace, double range, bool decibel) {
  blk::Block out;
  EXPECT_TRUE(ShapeEnvelope(out, trace, range, decibel));
  return out;
}

inline QImage Blank(QSize size) {
  QImage out(size, QImage::Format_RGB32);
  out.fill(Qt::white);
  return out;
}

inline std::vector<double> ReadEnvelope(const std::string& path) {
  blk::Block b;
  if (!b.Load(path.c_str(), 0, -1)) return {};
  return Values(b);
}

inline bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// The message boxes caught, the dialogs answered from a queue.
class Seams {
public:
  Seams() {
    m_previousSink = window::SetMessageSink(
        [this](const QString& caption, const QString& text) { messages.push_back({caption, text}); });
    m_previousAnswer = window::TFileDialog::SetAnswer([this](const window::TFileDialog& d) {
      asked.push_back(d.Title());
      proposed.push_back(d.FileName());
      EXPECT_FALSE(answers.empty()) << "unexpected dialog " << d.Title().toStdString();
      if (answers.empty()) return std::optional<QString>();
      std::optional<QString> a = answers.front();
      answers.pop_front();
      return a;
    });
    m_previousUnsaved = window::SetUnsavedAnswer([this](const QString&, const QString& text) {
      questions.push_back(text);
      EXPECT_FALSE(unsaved.empty()) << "unexpected question " << text.toStdString();
      if (unsaved.empty()) return window::Unsaved::kCancel;
      const window::Unsaved a = unsaved.front();
      unsaved.pop_front();
      return a;
    });
  }
  ~Seams() {
    window::SetMessageSink(m_previousSink);
    window::TFileDialog::SetAnswer(m_previousAnswer);
    window::SetUnsavedAnswer(m_previousUnsaved);
  }
  Seams(const Seams&) = delete;
  Seams& operator=(const Seams&) = delete;

  std::vector<std::pair<QString, QString>> messages;
  std::deque<std::optional<QString>> answers;
  std::vector<QString> asked;
  std::vector<QString> proposed;  // the file name each dialog proposed
  // The answers to the questions about unsaved changes, and the questions.
  std::deque<window::Unsaved> unsaved;
  std::vector<QString> questions;

private:
  window::UnsavedAnswer m_previousUnsaved;
  window::MessageSink m_previousSink;
  window::TFileDialog::Answer m_previousAnswer;
};

}  // namespace window_test
