/*
 * Sorts a target name into one of three ends: a descriptor of this process, a node written in
 * place, or a file to replace. The name is tested as a descriptor before its links are followed
 * and again where they end, so a link to /dev/stdout counts as descriptor 1. Nothing is opened
 * here, so the answer holds for the moment of the call.
 */
#include "Destination.h"

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "picture/Error.h"

namespace io {

namespace {

// As the system's own path resolution: more links than this is a loop.
constexpr int kMostLinks = 40;

// The number that is all of digits, or -1.
int DescriptorNumber(std::string_view digits) {
  int n = -1;
  // The whole text has to be the number: "12" gives 12, while "1x" stops before the x and gives
  // -1, as do an empty text, a negative number and one too large for int.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  return ec == std::errc() && end == digits.data() + digits.size() && n >= 0 ? n : -1;
}

}  // namespace

std::string FollowLinks(const std::string& path, const std::string& shown) {
  std::string at = path;
  for (int nLinks = 0;; ++nLinks) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    // The descriptor's own name (/proc/self/fd/1 is a link as well) is not
    // followed: what it points to is no name to write to.
    if (DescriptorNamed(at) >= 0) return at;
    // Forty links are followed and the next one throws. Reading a grown link again counts as a
    // step too, so the loop ends even if the link keeps changing.
    if (nLinks == kMostLinks) throw imgenv::SystemError(imgenv::ErrorKind::kWrite, shown, ELOOP);
    // One byte more than lstat reported, since readlink cuts a long target without an error: only
    // a buffer not quite filled proves the target whole. A size of 0 gets 256 bytes.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0) throw imgenv::SystemError(imgenv::ErrorKind::kWrite, shown, errno);
    if (n == 0) throw imgenv::SystemError(imgenv::ErrorKind::kWrite, shown, ENOENT);
    // Grown since lstat: read again.
    if (static_cast<std::size_t>(n) == target.size()) continue;
    target.resize(static_cast<std::size_t>(n));
    // From "out/link", the target "a.png" leads to "out/a.png"; from a bare "link" it is "a.png"
    // itself.
    const std::size_t slash = at.rfind('/');
    at = target.front() == '/' || slash == std::string::npos ? target
                                                             : at.substr(0, slash + 1) + target;
  }
}

int DescriptorNamed(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) return -1;
  const std::string name = absolute.lexically_normal().string();
  if (name == "/dev/stdin") return 0;
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  const std::string self = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string_view folder : {std::string_view("/dev/fd/"),
                                        std::string_view("/proc/self/fd/"),
                                        std::string_view("/proc/thread-self/fd/"),
                                        std::string_view(self)})
    if (name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0)
      return DescriptorNumber(std::string_view(name).substr(folder.size()));
  return -1;
}

Destination DestinationOf(const std::string& target) {
  if (const int fd = DescriptorNamed(target); fd >= 0) return {Destination::Kind::kDescriptor, {}, fd};
  std::string path = FollowLinks(target, target);
  if (const int fd = DescriptorNamed(path); fd >= 0) return {Destination::Kind::kDescriptor, {}, fd};
  struct stat st {};
  // A name that does not exist yet fails stat and becomes kFile, and so does a folder.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    return {Destination::Kind::kInPlace, std::move(path), -1};
  return {Destination::Kind::kFile, std::move(path), -1};
}

}  // namespace io
