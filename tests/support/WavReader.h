// A minimal reader of mono 32-bit float WAV files, written from the RIFF
// layout and not from the writer, for checking what imgenv writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// What ReadWav hands back. bValid turns true only at its very end, so a failed read leaves it
// false with the reason in problem, while chunks and order may already hold what came before the
// damage.
struct WavFile {
  bool bValid = false;
  std::string problem;
  int iFormat = 0, iChannels = 0, iBits = 0;
  std::uint32_t iRate = 0, iByteRate = 0, iFactSamples = 0;
  std::vector<float> samples;
  std::map<std::string, std::string> chunks;  // every chunk's bytes by its id
  std::vector<std::string> order;             // the chunk ids in file order
};

// The bytes go through uint8_t because char may be signed, and 0xFF would otherwise spread ones
// over the higher bytes. The caller makes sure that four bytes exist from at on.
inline std::uint32_t Le32(const std::string& b, std::size_t at) {
  return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(b[at + 2])) << 16 |
         std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}
inline int Le16(const std::string& b, std::size_t at) {
  return int(std::uint8_t(b[at])) | int(std::uint8_t(b[at + 1])) << 8;
}

inline WavFile ReadWav(const std::string& bytes) {
  WavFile w;
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    w.problem = "no RIFF WAVE header";
    return w;
  }
  // The RIFF size leaves out the first eight bytes, so a file of 60 bytes must state 52.
  if (Le32(bytes, 4) + 8 != bytes.size()) {
    w.problem = "RIFF size " + std::to_string(Le32(bytes, 4)) + " for " +
                std::to_string(bytes.size()) + " bytes";
    return w;
  }
  for (std::size_t at = 12; at < bytes.size();) {
    if (at + 8 > bytes.size()) {
      w.problem = "a chunk header cut short";
      return w;
    }
    const std::string id = bytes.substr(at, 4);
    const std::uint32_t size = Le32(bytes, at + 4);
    if (at + 8 + size > bytes.size()) {
      w.problem = "chunk " + id + " cut short";
      return w;
    }
    w.chunks[id] = bytes.substr(at + 8, size);
    w.order.push_back(id);
    // Chunks start at even offsets and the pad byte is not in their size: a size of 3 moves on by
    // 12.
    at += 8 + size + size % 2;
  }
  // A missing chunk is inserted empty here, so the length check covers it too.
  const std::string& fmt = w.chunks["fmt "];
  if (fmt.size() < 16) {
    w.problem = "no fmt chunk";
    return w;
  }
  w.iFormat = Le16(fmt, 0);
  w.iChannels = Le16(fmt, 2);
  w.iRate = Le32(fmt, 4);
  w.iByteRate = Le32(fmt, 8);
  w.iBits = Le16(fmt, 14);
  if (w.chunks.count("fact") && w.chunks["fact"].size() == 4)
    w.iFactSamples = Le32(w.chunks["fact"], 0);
  const std::string& data = w.chunks["data"];
  // Without a data chunk there are no samples, yet the file counts as valid.
  w.samples.resize(data.size() / 4);
  for (std::size_t k = 0; k < w.samples.size(); ++k) {
    const std::uint32_t bits = Le32(data, 4 * k);
    std::memcpy(&w.samples[k], &bits, 4);
  }
  w.bValid = true;
  return w;
}
