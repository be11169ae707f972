#include "app/cli/EnvelopeFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace fs = std::filesystem;

namespace {

// The text of an errno value; strerror itself is not safe across threads.
std::string Reason(int err) { return std::system_category().message(err); }

}  // namespace

EnvelopeFile ReadEnvelopeFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) throw FileError(path + " is a directory");
  if (std::FILE* f = std::fopen(path.c_str(), "rb"))
    std::fclose(f);
  else
    throw FileError("cannot open " + path + ": " + Reason(errno));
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
  if (h.GetHeaderSize() < 0)
    throw FileError(path + " is damaged: its header size is " +
                    std::to_string(h.GetHeaderSize()));
  const std::uintmax_t nNeeded =
      std::uintmax_t(h.GetHeaderSize()) + 8 * std::uintmax_t(h.GetSize());
  if (nNeeded > nBytes) {
    const std::uintmax_t nHeld =
        nBytes > std::uintmax_t(h.GetHeaderSize()) ? (nBytes - h.GetHeaderSize()) / 8 : 0;
    throw FileError(path + " is cut short: its header gives " + std::to_string(h.GetSize()) +
                    " values, the file holds " + std::to_string(nHeld));
  }
  if (h.GetSize() > 0 && !file.values.Load(path.c_str(), 0, -1))
    throw FileError("cannot read " + path + ": " + Reason(errno));
  return file;
}

void SaveReplacing(Block& bEnvelope, const std::string& target) {
  static std::atomic<unsigned> s_nextTemp{0};
  const fs::path to(target);
  // A hidden name in the target's own folder: renaming never crosses a file
  // system, and an interrupted run leaves at most a stray temporary file.
  std::string name = ".";
  name += to.filename().string();
  name += '.';
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(s_nextTemp++);
  name += ".tmp";
  const fs::path temp = to.parent_path() / name;
  // Created here rather than by Save so that the name is ours alone and the
  // file gets the permissions the user's umask gives new files.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) throw FileError("cannot write " + target + ": " + Reason(errno));
  ::close(fd);
  errno = 0;
  if (!bEnvelope.Save(temp.c_str())) {
    const int err = errno ? errno : EIO;
    ::unlink(temp.c_str());
    throw FileError("cannot write " + target + ": " + Reason(err));
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    throw FileError("cannot write " + target + ": " + Reason(err));
  }
}

}  // namespace cli
