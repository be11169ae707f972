/*
 * Words an error from its kind, path and reason, and keeps those parts beside the text so that the
 * message can be worded again for another path.
 */
#include "picture/Error.h"

#include <system_error>
#include <utility>

namespace imgenv {

namespace {

std::string Worded(ErrorKind kind, const std::string& path, const std::string& reason) {
  switch (kind) {
    case ErrorKind::kOpen: return "cannot open " + path + ": " + reason;
    case ErrorKind::kRead: return "cannot read " + path + ": " + reason;
    case ErrorKind::kWrite: return "cannot write " + path + ": " + reason;
    case ErrorKind::kDamaged: return path + ": " + reason;
    case ErrorKind::kUnusable: return path + " " + reason;
    case ErrorKind::kValue: return path.empty() ? reason : path + ": " + reason;
  }
  return reason;
}

}  // namespace

// The base class is initialised first, so Worded sees path and reason before they are moved from.
Error::Error(ErrorKind kind, std::string path, std::string reason, int iErrno)
    : std::runtime_error(Worded(kind, path, reason)),
      m_kind(kind),
      m_path(std::move(path)),
      m_reason(std::move(reason)),
      m_iErrno(iErrno) {}

std::string Error::Message(const std::string& path) const { return Worded(m_kind, path, m_reason); }

// An error about some file other than the one read keeps its own text; otherwise the shown path
// takes its place.
std::string Error::Message(const std::string& read, const std::string& shown) const {
  return m_path.empty() || m_path == read ? Message(shown) : what();
}

// Only a value error without a path gains one; others are returned as copies.
Error Error::Named(const std::string& path) const {
  return m_kind == ErrorKind::kValue && m_path.empty() ? Error(m_kind, path, m_reason, m_iErrno)
                                                      : *this;
}

std::string ErrnoText(int iErrno) { return std::system_category().message(iErrno); }

Error SystemError(ErrorKind kind, const std::string& path, int iErrno) {
  return Error(kind, path, ErrnoText(iErrno), iErrno);
}

}  // namespace imgenv
