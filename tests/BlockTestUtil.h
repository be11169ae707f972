// Small helpers shared by the block tests.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "block/Block.h"

inline Block MakeBlock(std::initializer_list<double> values) {
  Block b(static_cast<int>(values.size()));
  int k = 0;
  for (double v : values) b[k++] = v;
  return b;
}

inline std::vector<double> Values(const Block& b) {
  return std::vector<double>(b.Data(), b.Data() + b.GetSize());
}

// The death-test pattern for a library assertion: the whole first line.
#define ASSERT_MSG(cond, file, line) \
  "Assertion failed: " cond ", file " file ", line " #line "\nAbnormal program termination"

// A path in the test temporary folder, unique to this process: ctest runs the
// cases of one program in parallel processes.
inline std::string TempPath(const std::string& name) {
  return testing::TempDir() + std::to_string(::getpid()) + "_" + name;
}

inline void WriteBytes(const std::string& path, const void* p, std::size_t n) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  if (n > 0) {
    ASSERT_EQ(std::fwrite(p, 1, n, f), n);
  }
  std::fclose(f);
}

// Makes b a Block of n zeros in the given domain. Only SetSize and Load assign
// the domain, so it comes through a stored header (a copy would lose it).
inline void SetDomain(Block& b, int n, Domain eDomain) {
  unsigned char header[BlockFileHeader::kSize];
  BlockFileHeader::Encode(header, n, 0.0, 1.0, eDomain, 0);
  const std::string path = TempPath("domain.env");
  WriteBytes(path, header, sizeof header);
  ASSERT_TRUE(b.Load(path.c_str(), 0, n));
}
