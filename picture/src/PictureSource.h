// What every picture decoder hands the reader: the size, then rows top first
// in the layout the format gives most cheaply, then a last check of whatever
// the rows did not read.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/Picture.h"
#include "PictureFile.h"

namespace pic {

class PictureSource {
public:
  PictureSource(int iWidth, int iHeight) : m_iWidth(iWidth), m_iHeight(iHeight) {}
  PictureSource() = default;
  virtual ~PictureSource() = default;
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

  int Width() const { return m_iWidth; }
  int Height() const { return m_iHeight; }

  // The next row, top first, valid until the next call; Height() calls at
  // most. Throws imgenv::Error on damage met in the file.
  virtual PixelRow NextRow() = 0;

  // Reads and checks the rest of the file after the last row handed out, as a
  // whole decode would. Throws imgenv::Error on damage. Called once.
  virtual void Finish() = 0;

  // Whether the file's content can still be refused once the headers were
  // read (a file cut short by someone else while it is read aside).
  virtual bool MayRefuseRows() const { return true; }

protected:
  // For decoders that learn the size from headers they read themselves.
  void SetSize(int iWidth, int iHeight) {
    m_iWidth = iWidth;
    m_iHeight = iHeight;
  }

private:
  int m_iWidth = 0;
  int m_iHeight = 0;
};

// The decoders, each for one format: the file's content decides which. Each
// reads the headers and throws imgenv::Error naming the file.
std::unique_ptr<PictureSource> OpenBitmap(std::unique_ptr<PictureFile> file);
std::unique_ptr<PictureSource> OpenPng(std::unique_ptr<PictureFile> file);
// A PNG's opacity as grey rows (LoadOpacity); none when it has no transparency.
std::unique_ptr<PictureSource> OpenPngOpacity(std::unique_ptr<PictureFile> file);
std::unique_ptr<PictureSource> OpenJpeg(std::unique_ptr<PictureFile> file);
std::unique_ptr<PictureSource> OpenWithQt(const PictureFile& file);

// Width x height pixels, or imgenv::Error naming the file when memory is short.
std::vector<std::uint32_t> AllocatePixels(const std::string& path, int iWidth, int iHeight);

// Pixels already decoded whole, handed out row by row.
std::unique_ptr<PictureSource> DecodedRows(int iWidth, int iHeight, std::vector<std::uint32_t> pixels);

}  // namespace pic
