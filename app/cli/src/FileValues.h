// The values of an envelope file as the exports read them: piece by piece,
// never the whole file at once.
#pragma once

#include "export/ValueSource.h"
#include "io/EnvelopeFile.h"

namespace cli {

class FileValues final : public exports::ValueSource {
public:
  explicit FileValues(const io::EnvelopeReader& reader) : m_reader(reader) {}
  std::uint64_t Size() const override { return static_cast<std::uint64_t>(m_reader.Count()); }
  void Read(std::uint64_t k, std::size_t n, double* out) const override {
    m_reader.Read(static_cast<std::int64_t>(k), n, out);
  }

private:
  const io::EnvelopeReader& m_reader;
};

}  // namespace cli
