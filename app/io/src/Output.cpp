/*
 * Gives writers one interface over two sinks: bytes for the standard stream's name collect in
 * m_bytes, those for another name go to m_file. The constructor sets exactly one of them, and the
 * methods choose by testing m_file. Standard output gets its bytes at Commit.
 */
#include "io/Output.h"

#include <unistd.h>

#include "picture/Error.h"

namespace io {

namespace {

const std::string kStandardOutput = "standard output";

}  // namespace

Output::Output(const std::string& target) {
  if (target == kStandardStream) m_bytes.emplace();
  else m_file.emplace(target);
}

const std::string& Output::Target() const { return m_file ? m_file->Target() : kStandardOutput; }

const std::string& Output::TempPath() const { return m_file ? m_file->TempPath() : m_bytes->Path(); }

void Output::Reserve(std::uint64_t nBytes) const {
  if (m_file) m_file->Reserve(nBytes);
}

void Output::Write(const void* p, std::size_t n) const {
  if (m_file) m_file->Write(p, n);
  else m_bytes->Write(p, n, kStandardOutput);
}

void Output::Finish() {
  if (m_file) m_file->Finish();
}

// The last line names standard output, so the file's own Fail has to throw before it is reached.
void Output::Fail(int error) const {
  if (m_file) m_file->Fail(error);
  throw imgenv::SystemError(imgenv::ErrorKind::kWrite, kStandardOutput, error);
}

void Output::Commit() {
  if (m_file) m_file->Commit();
  else m_bytes->WriteAll(STDOUT_FILENO, kStandardOutput);
}

}  // namespace io
