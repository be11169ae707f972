// Small helpers shared by the block tests.
#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "block/Block.h"
#include "block/BlockFileHeader.h"

inline blk::Block MakeBlock(std::initializer_list<double> values) {
  blk::Block b(static_cast<int>(values.size()));
  int k = 0;
  for (double v : values) b[k++] = v;
  return b;
}

// Sets the elements of b, of v's size already, to v.
inline void SetElements(blk::Block& b, const std::vector<double>& v) {
  ASSERT_EQ(static_cast<std::size_t>(b.GetSize()), v.size());
  int k = 0;
  for (double x : v) b[k++] = x;
}

inline std::vector<double> Values(const blk::Block& b) {
  return std::vector<double>(b.Data(), b.Data() + b.GetSize());
}

// The death-test pattern for a library assertion: the whole first line.
#define ASSERT_MSG(cond, file, line) \
  "Assertion failed: " cond ", file " file ", line " #line "\nAbnormal program termination"

// A folder of this process's own in the test temporary folder (ctest runs the
// cases of one program in parallel processes), made when first asked for and
// removed with everything in it when the program ends. Named before main, so
// that the children death tests fork use the parent's folder; children that
// run the program anew (the "threadsafe" style) and write nothing make none.
class TestFolder {
public:
  TestFolder() : m_path(testing::TempDir() + "imgenv_test_" + std::to_string(::getpid()) + "/") {}
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::string& Path() const {
    std::filesystem::create_directories(m_path);
    return m_path;
  }

private:
  std::string m_path;
};
inline const TestFolder g_testFolder;

// A path in this process's test folder.
inline std::string TempPath(const std::string& name) { return g_testFolder.Path() + name; }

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
inline void SetDomain(blk::Block& b, int n, blk::Domain eDomain) {
  unsigned char header[blk::BlockFileHeader::kSize];
  blk::BlockFileHeader::Encode(header, n, 0.0, 1.0, eDomain, 0);
  const std::string path = TempPath("domain.env");
  WriteBytes(path, header, sizeof header);
  ASSERT_TRUE(b.Load(path.c_str(), 0, n));
}
