/*
 * Reads an envelope file in full after checking it against its own header, and writes one through
 * an Output's temporary file. The reading checks run from cheapest to dearest, each relying on
 * those before it, and the values are loaded last. Failures leave as FileError.
 */
#include "app/cli/EnvelopeFile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/ErrnoText.h"

namespace cli {

namespace fs = std::filesystem;
using platform::ErrnoText;

EnvelopeFile ReadEnvelopeFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw FileError(path + " is a directory");
  // Opened only to learn from errno why the file can't be read; the handle is closed at once.
  if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    std::fclose(f);
  else
    throw FileError("cannot open " + path + ": " + ErrnoText(errno));
  const std::uintmax_t nBytes = fs::file_size(path, ec);
  if (ec) throw FileError("cannot open " + path + ": " + ec.message());
  if (nBytes < BlockFileHeader::kSize)
    throw FileError(path + " is not an envelope file: " + std::to_string(nBytes) +
                    " bytes, shorter than the 32-byte header");

  EnvelopeFile file{BlockFileHeader(path.c_str()), Block()};
  const BlockFileHeader& h = file.header;
  if (!h.IsValid())
    throw FileError(path + " is not an envelope file: it does not start with \"BLOW\"");
  if (h.GetSize() < 0)
    throw FileError(path + " is damaged: its header gives " + std::to_string(h.GetSize()) +
                    " values");
  // Both negatives must be gone before the casts below, which would turn -1 into a huge unsigned
  // number.
  if (h.GetHeaderSize() < 0)
    throw FileError(path + " is damaged: its header size is " +
                    std::to_string(h.GetHeaderSize()));
  const std::uintmax_t nNeeded =
      std::uintmax_t(h.GetHeaderSize()) + 8 * std::uintmax_t(h.GetSize());
  if (nNeeded > nBytes) {
    // With a 32-byte header and 10 values, 112 bytes are needed; a 100-byte file holds (100 - 32)
    // / 8 = 8. The comparison keeps the unsigned subtraction from wrapping.
    const std::uintmax_t nHeld =
        nBytes > std::uintmax_t(h.GetHeaderSize()) ? (nBytes - h.GetHeaderSize()) / 8 : 0;
    throw FileError(path + " is cut short: its header gives " + std::to_string(h.GetSize()) +
                    " values, the file holds " + std::to_string(nHeld));
  }
  if (h.GetSize() > 0 && !file.values.Load(path.c_str(), 0, -1))
    throw FileError("cannot read " + path + ": " + ErrnoText(errno));
  return file;
}

void WriteEnvelope(Block& bEnvelope, const Output& file) {
  // Cleared so an older error isn't reported; EIO stands in when Save fails without setting errno.
  errno = 0;
  if (!bEnvelope.Save(file.TempPath().c_str())) file.Fail(errno ? errno : EIO);
}

void SaveReplacing(Block& bEnvelope, const std::string& target) {
  Output file(target);
  WriteEnvelope(bEnvelope, file);
  // Not reached when the write throws.
  file.Commit();
}

}  // namespace cli
