// Internal to the encoders: bytes gathered into large pieces before they go to
// the sink, and numbers as the shortest text that reads back the same.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "export/Export.h"

namespace exports {

class Output {
public:
  explicit Output(ByteSink& sink) : m_sink(sink), m_buffer(kPiece + kRoom) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Makes room for up to kRoom bytes; returns where they go.
  char* Reserve() {
    if (m_nUsed > kPiece) Flush();
    return m_buffer.data() + m_nUsed;
  }
  // The bytes written since Reserve end at p.
  void Commit(char* p) { m_nUsed = static_cast<std::size_t>(p - m_buffer.data()); }

  void Text(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += kRoom) {
      char* p = Reserve();
      const std::size_t n = std::min(kRoom, text.size() - at);
      std::memcpy(p, text.data() + at, n);
      Commit(p + n);
    }
  }
  void Number(double d) { Commit(PutNumber(Reserve(), d)); }

  void Flush() {
    m_sink.Put(std::string_view(m_buffer.data(), m_nUsed));
    m_nUsed = 0;
  }

  // Room for one line of a few numbers.
  static constexpr std::size_t kRoom = 256;

  // The shortest text that reads back as d, with a point: "0.5", "1e+06".
  static char* PutNumber(char* p, double d) { return std::to_chars(p, p + 32, d).ptr; }

private:
  static constexpr std::size_t kPiece = 1 << 20;
  ByteSink& m_sink;
  std::vector<char> m_buffer;
  std::size_t m_nUsed = 0;
};

}  // namespace exports
