// batch_floor -j N OUTDIR BITMAP...: the least a batch trace of 24-bit
// bitmaps does, as the floor that bench/compare_batch.py sets imgenv trace
// against. Each of N threads takes the next picture, reads it with pread into
// a buffer of its own a band of rows at a time, touches every byte once (the
// least of each byte's place over the rows: a loop the compiler vectorises)
// and writes that row of least bytes to OUTDIR/NAME.floor (created or
// truncated in place: no temporary file, no durability). What limits its speed-up over -j 1 is
// the machine (memory bandwidth, the page cache), not the program.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

[[noreturn]] void Die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::uint32_t Le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void ReadAll(int fd, unsigned char* p, std::size_t n, off_t at, const std::string& name) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, p, n, at);
    if (got <= 0) Die(name);
    p += got, n -= static_cast<std::size_t>(got), at += got;
  }
}

// The bitmap's rows, bottom-up, read a band at a time.
void Floor(const std::string& picture, const std::string& outdir, std::vector<unsigned char>& band) {
  const int fd = ::open(picture.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die(picture);
  unsigned char header[54];
  ReadAll(fd, header, sizeof header, 0, picture);
  const std::size_t w = Le32(header + 18), h = Le32(header + 22), offset = Le32(header + 10);
  const std::size_t stride = (w * 3 + 3) & ~std::size_t{3};
  const std::size_t nBand = std::max<std::size_t>(1, band.size() / stride);
  std::vector<unsigned char> least(stride, 255);
  for (std::size_t y0 = 0; y0 < h; y0 += nBand) {
    const std::size_t n = std::min(nBand, h - y0);
    ReadAll(fd, band.data(), n * stride, static_cast<off_t>(offset + y0 * stride), picture);
    for (std::size_t r = 0; r < n; ++r) {
      const unsigned char* row = band.data() + r * stride;
      for (std::size_t i = 0; i < stride; ++i) least[i] = std::min(least[i], row[i]);
    }
  }
  ::close(fd);
  const std::size_t slash = picture.rfind('/');
  const std::string out = outdir + "/" + picture.substr(slash == std::string::npos ? 0 : slash + 1) + ".floor";
  const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (o < 0) Die(out);
  if (::write(o, least.data(), stride) != static_cast<ssize_t>(stride) || ::close(o) != 0) Die(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[1], "-j") != 0) {
    std::fprintf(stderr, "usage: batch_floor -j N OUTDIR BITMAP...\n");
    return 2;
  }
  const int nThreads = std::max(1, std::atoi(argv[2]));
  const std::string outdir = argv[3];
  const std::vector<std::string> pictures(argv + 4, argv + argc);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    std::vector<unsigned char> band(std::size_t{256} << 10);
    for (std::size_t i; (i = next.fetch_add(1)) < pictures.size();) Floor(pictures[i], outdir, band);
  };
  std::vector<std::jthread> threads;
  for (int t = 1; t < nThreads; ++t) threads.emplace_back(work);
  work();
  return 0;
}
