/*
 * Reads and writes envelope files, a header followed by the values as 8-byte doubles. The reader's
 * constructor checks the header against the file's size before a value is read; after that, Read
 * fetches a range by position, and ReadEnvelopeFile loads all values through the same open
 * descriptor. Writing sends the encoded header and then the values to an Output, and SaveReplacing
 * commits it only once both are written.
 */
#include "io/EnvelopeFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "picture/Error.h"
#include "picture/OpenToRead.h"
#include "block/BlockFileHeader.h"

namespace io {

using imgenv::Error;
using Kind = imgenv::ErrorKind;

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "a device";
}

}  // namespace

// m_header starts as a placeholder because its bytes can be read only after the file is open and
// known to be regular.
EnvelopeReader::EnvelopeReader(const std::string& path)
    : m_path(path), m_header(nullptr, 0) {
  const pic::OpenedToRead file = pic::OpenToRead(path);
  if (file.fd < 0) throw imgenv::SystemError(imgenv::ErrorKind::kOpen, path, file.error);
  m_fd = file.fd;
  const struct stat& st = file.st;
  if (!S_ISREG(st.st_mode)) {
    ::close(m_fd);
    throw Error(Kind::kUnusable, path, std::string("is ") + KindOf(st.st_mode) + ", not an envelope file");
  }
  // A constructor that throws runs no destructor, so every error from here on passes through the
  // catch below, which closes m_fd.
  try {
    const auto nBytes = static_cast<std::uint64_t>(st.st_size);
    if (nBytes < blk::BlockFileHeader::kSize)
      throw Error(Kind::kUnusable, path, "is not an envelope file: " + std::to_string(nBytes) +
                      " bytes, shorter than the 32-byte header");
    unsigned char bytes[blk::BlockFileHeader::kSize];
    ssize_t nRead;
    while ((nRead = ::pread(m_fd, bytes, sizeof bytes, 0)) < 0 && errno == EINTR) {}
    if (nRead < 0) throw imgenv::SystemError(Kind::kRead, path, errno);
    // The size was checked above, so fewer bytes here mean that the file shrank in between.
    if (nRead != blk::BlockFileHeader::kSize) throw Error(Kind::kUnusable, path, "was cut short while read");
    m_header = blk::BlockFileHeader(bytes, nRead);
    const blk::BlockFileHeader& h = m_header;
    if (!h.IsValid())
      throw Error(Kind::kUnusable, path, "is not an envelope file: it does not start with \"BLOW\"");
    if (h.GetSize() < 0)
      throw Error(Kind::kUnusable, path, "is damaged: its header gives " + std::to_string(h.GetSize()) +
                      " values");
    if (h.GetHeaderSize() < blk::BlockFileHeader::kSize)
      throw Error(Kind::kUnusable, path, "is damaged: its header size is " +
                      std::to_string(h.GetHeaderSize()) + ", below the 32 bytes of the header");
    // With a 32-byte header, 100 values need 832 bytes; a file of 432 bytes is refused as holding
    // 50. A file longer than needed is accepted.
    const std::uint64_t nNeeded =
        std::uint64_t(h.GetHeaderSize()) + 8 * std::uint64_t(h.GetSize());
    if (nNeeded > nBytes) {
      // The comparison keeps the unsigned subtraction from wrapping when the header size given is
      // larger than the whole file; the count is then 0.
      const std::uint64_t nHeld =
          nBytes > std::uint64_t(h.GetHeaderSize()) ? (nBytes - std::uint64_t(h.GetHeaderSize())) / 8 : 0;
      throw Error(Kind::kUnusable, path, "is cut short: its header gives " + std::to_string(h.GetSize()) +
                      " values, the file holds " + std::to_string(nHeld));
    }
  } catch (...) {
    ::close(m_fd);
    throw;
  }
  (void)::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

EnvelopeReader::~EnvelopeReader() { ::close(m_fd); }

// Each call passes its own offset to pread and leaves the descriptor's position alone, so calls do
// not disturb each other. k counts values, not bytes, and the range is not compared with the
// header's count here; running into the end of the file throws.
void EnvelopeReader::Read(std::int64_t k, std::size_t n, double* p) const {
  // The values lie in the file as they lie in memory (little-endian IEEE
  // doubles), so they are read straight into place.
  auto* bytes = reinterpret_cast<unsigned char*>(p);
  std::size_t nLeft = n * sizeof(double);
  // With a 32-byte header, value 10 starts at byte 112.
  auto offset = static_cast<off_t>(m_header.GetHeaderSize() + 8 * k);
  while (nLeft > 0) {
    const ssize_t nRead = ::pread(m_fd, bytes, nLeft, offset);
    if (nRead < 0 && errno == EINTR) continue;
    if (nRead < 0) throw imgenv::SystemError(Kind::kRead, m_path, errno);
    if (nRead == 0) throw Error(Kind::kUnusable, m_path, "was cut short while read");
    bytes += nRead;
    offset += nRead;
    nLeft -= static_cast<std::size_t>(nRead);
  }
}

EnvelopeFile ReadEnvelopeFile(const std::string& path) {
  // The reader has to live until Load returns: the /proc/self/fd name used below works only while
  // its descriptor is open.
  const EnvelopeReader reader(path);
  EnvelopeFile file{reader.Header(), blk::Block()};
  // The library's own loader, for the attributes it keeps (domain, tag),
  // through the descriptor just checked: the file loaded is the file checked,
  // even when the name is given to another one meanwhile.
  const std::string opened = "/proc/self/fd/" + std::to_string(reader.Descriptor());
  // Cleared so that an older error is not reported as the loader's; a failure that leaves errno at
  // 0 is reported as EIO. With no values the loader is not called and the block stays empty.
  errno = 0;
  if (reader.Count() > 0 && !file.values.Load(opened.c_str(), 0, -1))
    throw imgenv::SystemError(Kind::kRead, path, errno ? errno : EIO);
  return file;
}

void WriteEnvelope(blk::Block& bEnvelope, const Output& file) {
  unsigned char header[blk::BlockFileHeader::kSize];
  blk::BlockFileHeader::Encode(header, bEnvelope.GetSize(), bEnvelope.Origin(), bEnvelope.Step(),
                          bEnvelope.GetDomain(), bEnvelope.GetTag());
  const auto n = static_cast<std::size_t>(bEnvelope.GetSize());
  // The full size is announced before the first byte: 1000 values after a 32-byte header make
  // 8032.
  file.Reserve(sizeof header + sizeof(double) * std::uint64_t{n});
  file.Write(header, sizeof header);
  if (n > 0) file.Write(bEnvelope.Data(), n * sizeof(double));
}

void SaveReplacing(blk::Block& bEnvelope, const std::string& target) {
  Output file(target);
  WriteEnvelope(bEnvelope, file);
  // An exception while writing skips this step.
  file.Commit();
}

}  // namespace io
