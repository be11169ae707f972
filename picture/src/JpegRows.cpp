// JPEG pictures through libjpeg, scanlines streamed as they are asked for and
// the rest read by Finish. The decoding settings and pixels are those Qt's
// reader gives: libjpeg's defaults (exact integer transform, smooth
// upsampling), greys as three equal channels, CMYK as Adobe stores it
// (inverted) multiplied by its K, pictures turned upright by their EXIF
// orientation. Like Qt, the first warning libjpeg gives (corrupt data, a
// premature end) refuses the picture with libjpeg's own words.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <cstddef>

#include <jpeglib.h>

#include "JpegOrientation.h"
#include "PictureSource.h"
#include "RowBuffer.h"

namespace pic {
namespace {



// libjpeg's error manager with our way out; plain data, as longjmp leaves it.
struct Errors {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char szMessage[JMSG_LENGTH_MAX + 64];
  int iErrno;  // of a system error, whose reason szMessage then is
};

[[noreturn]] void OnError(j_common_ptr c) {
  Errors& e = *reinterpret_cast<Errors*>(c->err);
  (*c->err->format_message)(c, e.szMessage);
  std::longjmp(e.jump, 1);
}

void OnMessage(j_common_ptr c, int iLevel) {
  if (iLevel < 0) OnError(c);  // a warning: the data is damaged
}

// The whole file (compressed, a small part of the picture's size) in a reused
// buffer, handed to libjpeg in one piece as Qt's reader handed it: libjpeg
// reads ahead differently where a piece ends, which would change the byte
// counts in its messages about damage. After it a made-up end-of-image marker
// lets libjpeg report what is missing.
struct Source {
  jpeg_source_mgr mgr;
  const PictureFile* pFile;
  std::uint8_t* pBuffer;
  std::uint64_t nAt;
  Errors* pErrors;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr d) {
  Source& s = *reinterpret_cast<Source*>(d->src);
  const std::uint64_t nLeft = s.pFile->Size() > s.nAt ? s.pFile->Size() - s.nAt : 0;
  std::size_t n = 0;
  try {
    n = nLeft == 0 ? 0 : s.pFile->ReadSome(s.nAt, s.pBuffer, static_cast<std::size_t>(nLeft));
  } catch (const imgenv::Error& e) {
    std::snprintf(s.pErrors->szMessage, sizeof s.pErrors->szMessage, "%s", e.Reason().c_str());
    s.pErrors->iErrno = e.Errno();
    std::longjmp(s.pErrors->jump, 2);
  }
  s.nAt += n;
  if (n == 0) {
    s.pBuffer[0] = 0xFF;
    s.pBuffer[1] = JPEG_EOI;
    n = 2;
  }
  s.mgr.next_input_byte = s.pBuffer;
  s.mgr.bytes_in_buffer = n;
  return TRUE;
}

void SkipInput(j_decompress_ptr d, long nSkip) {
  Source& s = *reinterpret_cast<Source*>(d->src);
  while (nSkip > static_cast<long>(s.mgr.bytes_in_buffer)) {
    nSkip -= static_cast<long>(s.mgr.bytes_in_buffer);
    FillInput(d);
  }
  if (nSkip > 0) {
    s.mgr.next_input_byte += nSkip;
    s.mgr.bytes_in_buffer -= static_cast<std::size_t>(nSkip);
  }
}

// Each call into libjpeg starts here: a longjmp back (1 for libjpeg's errors,
// 2 for the system's) returns false.
#define JPEG_GUARD()                  \
  switch (setjmp(m_errors.jump)) {    \
    case 0: break;                    \
    case 2: m_bSystemError = true;    \
      return false;                   \
    default: return false;            \
  }

class JpegRows : public PictureSource {
public:
  // Room for the file and the made-up marker.
  explicit JpegRows(std::unique_ptr<PictureFile> file)
      : m_file(std::move(file)), m_read(static_cast<std::size_t>(m_file->Size()) + 2) {
    m_jpeg.err = jpeg_std_error(&m_errors.mgr);
    m_errors.mgr.error_exit = OnError;
    m_errors.mgr.emit_message = OnMessage;
    m_source = {};
    m_source.pFile = m_file.get();
    m_source.pBuffer = m_read.Data();
    m_source.pErrors = &m_errors;
    m_source.mgr.init_source = InitSource;
    m_source.mgr.fill_input_buffer = FillInput;
    m_source.mgr.skip_input_data = SkipInput;
    m_source.mgr.resync_to_restart = jpeg_resync_to_restart;
    m_source.mgr.term_source = TermSource;
  }
  ~JpegRows() override {
    if (m_bCreated) jpeg_destroy_decompress(&m_jpeg);
  }

  bool Start();
  // The system's errors name the file already; libjpeg's do not.
  [[noreturn]] void Fail() const {
    if (m_bSystemError)
      throw imgenv::Error(imgenv::ErrorKind::kRead, m_file->Path(), m_errors.szMessage,
                          m_errors.iErrno);
    throw imgenv::Error(imgenv::ErrorKind::kDamaged, m_file->Path(), m_errors.szMessage);
  }
  int Orientation() const { return m_iOrientation; }

  PixelRow NextRow() override {
    if (!ReadRow()) Fail();
    return Convert();
  }
  void Finish() override {
    if (!ReadRest()) Fail();
  }

  std::vector<std::uint32_t> DecodeWhole();

private:
  bool ReadRow();
  bool ReadRest();
  PixelRow Convert();

  std::unique_ptr<PictureFile> m_file;
  RowBuffer m_read;
  jpeg_decompress_struct m_jpeg{};
  Errors m_errors{};
  Source m_source{};
  bool m_bCreated = false;
  bool m_bSystemError = false;
  bool m_bCmyk = false;
  int m_iOrientation = 1;
  std::vector<std::uint8_t> m_raw;
  std::vector<std::uint32_t> m_pixels;
};

bool JpegRows::Start() {
  JPEG_GUARD();
  jpeg_create_decompress(&m_jpeg);
  m_bCreated = true;
  m_jpeg.src = &m_source.mgr;
  jpeg_save_markers(&m_jpeg, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&m_jpeg, TRUE);
  if (std::uint64_t{m_jpeg.image_width} * m_jpeg.image_height > kMaxPicturePixels) {
    std::snprintf(m_errors.szMessage, sizeof m_errors.szMessage, "%ux%u pixels exceed the limit of %llu pixels",
                  unsigned{m_jpeg.image_width}, unsigned{m_jpeg.image_height},
                  static_cast<unsigned long long>(kMaxPicturePixels));
    return false;
  }
  m_iOrientation = ExifOrientation(m_jpeg.marker_list);
  m_bCmyk = m_jpeg.num_components == 4;
  m_jpeg.out_color_space = m_bCmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&m_jpeg);
  SetSize(static_cast<int>(m_jpeg.output_width), static_cast<int>(m_jpeg.output_height));
  m_raw.resize(static_cast<std::size_t>(m_jpeg.output_width) * static_cast<std::size_t>(m_jpeg.output_components));
  if (m_bCmyk) m_pixels.resize(m_jpeg.output_width);
  return true;
}

bool JpegRows::ReadRow() {
  JPEG_GUARD();
  JSAMPROW row = m_raw.data();
  // One line each call: the source never suspends, and the reader asks for
  // no more lines than there are.
  jpeg_read_scanlines(&m_jpeg, &row, 1);
  return true;
}

bool JpegRows::ReadRest() {
  JPEG_GUARD();
  JSAMPROW row = m_raw.data();
  while (m_jpeg.output_scanline < m_jpeg.output_height) jpeg_read_scanlines(&m_jpeg, &row, 1);
  jpeg_finish_decompress(&m_jpeg);
  return true;
}

PixelRow JpegRows::Convert() {
  if (!m_bCmyk) return {m_raw.data(), PixelLayout::kBgr24};
  const std::uint8_t* p = m_raw.data();
  for (int x = 0; x < Width(); ++x, p += 4) {
    const std::uint32_t k = p[3];
    m_pixels[static_cast<std::size_t>(x)] = (k * p[0] / 255) | (k * p[1] / 255) << 8 | (k * p[2] / 255) << 16;
  }
  return {reinterpret_cast<const std::uint8_t*>(m_pixels.data()), PixelLayout::kRgbx32};
}

std::vector<std::uint32_t> JpegRows::DecodeWhole() {
  std::vector<std::uint32_t> pixels = AllocatePixels(m_file->Path(), Width(), Height());
  for (int y = 0; y < Height(); ++y)
    ExpandPixels(NextRow(), Width(), pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(Width()));
  Finish();
  return pixels;
}

}  // namespace

std::unique_ptr<PictureSource> OpenJpeg(std::unique_ptr<PictureFile> file) {
  auto rows = std::make_unique<JpegRows>(std::move(file));
  if (!rows->Start()) rows->Fail();
  if (rows->Orientation() == 1) return rows;
  // Turning the picture upright needs all of it.
  const int iWidth = rows->Width(), iHeight = rows->Height();
  const std::vector<std::uint32_t> pixels = rows->DecodeWhole();
  return DecodedRows(TurnedWidth(rows->Orientation(), iWidth, iHeight),
                     TurnedHeight(rows->Orientation(), iWidth, iHeight),
                     TurnUpright(rows->Orientation(), pixels, iWidth, iHeight));
}

}  // namespace pic
