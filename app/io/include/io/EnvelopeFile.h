// Envelope files as the info, dump and plot commands read them: opened
// without blocking, checked against their own header before any value is
// read, and then read piece by piece, only where asked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "picture/Error.h"
#include "io/Output.h"
#include "block/Block.h"
#include "block/BlockFileHeader.h"

namespace io {

class EnvelopeReader {
public:
  // Opens path and checks its header. Throws imgenv::Error when the file cannot
  // be opened, is not a regular file (a folder, a FIFO, a device), is shorter
  // than its header, does not start with "BLOW", has a negative count, a
  // header size below the 32 bytes of the header, or holds fewer values than
  // its header says.
  explicit EnvelopeReader(const std::string& path);
  ~EnvelopeReader();
  EnvelopeReader(const EnvelopeReader&) = delete;
  EnvelopeReader& operator=(const EnvelopeReader&) = delete;

  const std::string& Path() const { return m_path; }
  const blk::BlockFileHeader& Header() const { return m_header; }
  int Count() const { return m_header.GetSize(); }
  // The open file, for readers that take a name (as /proc/self/fd/N).
  int Descriptor() const { return m_fd; }

  // Values k .. k + n - 1 (within Count()) into p. Throws imgenv::Error when the
  // file cannot be read or was cut short since it was opened.
  void Read(std::int64_t k, std::size_t n, double* p) const;

  // Calls f(pValues, nValues) for consecutive pieces of values k .. k + n - 1,
  // read through one small buffer.
  template <class F>
  void ForEachPiece(std::int64_t k, std::int64_t n, F&& f) const {
    double buffer[kPiece];
    for (std::int64_t i = 0; i < n; i += kPiece) {
      const auto m = static_cast<std::size_t>(n - i < kPiece ? n - i : kPiece);
      Read(k + i, m, buffer);
      f(static_cast<const double*>(buffer), m);
    }
  }

private:
  static constexpr std::int64_t kPiece = 4096;  // 32 KiB of values

  std::string m_path;
  int m_fd = -1;
  blk::BlockFileHeader m_header;
};

// The whole file into a Block with the header's attributes; for callers that
// need every value at hand. Throws imgenv::Error, std::bad_alloc.
struct EnvelopeFile {
  blk::BlockFileHeader header;
  blk::Block values;
};
EnvelopeFile ReadEnvelopeFile(const std::string& path);

// Writes bEnvelope as an envelope file through file's descriptor. Throws
// imgenv::Error naming the file's target and the reason.
void WriteEnvelope(blk::Block& bEnvelope, const Output& file);

// Writes bEnvelope to a temporary file beside target and renames it into
// place, so that target is either its old self or the whole new envelope.
// Throws imgenv::Error naming target and the reason.
void SaveReplacing(blk::Block& bEnvelope, const std::string& target);

}  // namespace io
