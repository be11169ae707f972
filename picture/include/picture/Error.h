// The one error of the program's libraries: the picture reader, the files
// read and written (io) and the exports throw it, each with what went wrong
// (its kind), the file it concerns, the reason and the system's error number.
// It is worded only where it is shown: Message() is the command line's
// wording, the window words its own from the parts.
#pragma once

#include <stdexcept>
#include <string>

namespace imgenv {

enum class ErrorKind {
  kOpen,      // "cannot open PATH: REASON"
  kRead,      // "cannot read PATH: REASON"
  kWrite,     // "cannot write PATH: REASON"
  kDamaged,   // "PATH: REASON": the content cannot be used (damaged, unsupported, too large)
  kUnusable,  // "PATH REASON": the reason says what the file is ("is a folder, not ...")
  kValue,     // "REASON", or "PATH: REASON": values that cannot be written in the form asked
};

class Error : public std::runtime_error {
public:
  Error(ErrorKind kind, std::string path, std::string reason, int iErrno = 0);

  ErrorKind Kind() const { return m_kind; }
  // The file, as the user named it; empty where the caller knows it (kValue).
  const std::string& Path() const { return m_path; }
  const std::string& Reason() const { return m_reason; }
  // The system's error number behind it, 0 when there is none.
  int Errno() const { return m_iErrno; }

  // The message with the file named as path (e.g. "standard input" for the
  // copy of it that was read).
  std::string Message(const std::string& path) const;
  // The message with the file read named as shown, and an error that names
  // no file naming it too; an error of another file as it is.
  std::string Message(const std::string& read, const std::string& shown) const;
  // This error, naming path when it is one of values that names no file
  // (the caller knows whose values they are).
  Error Named(const std::string& path) const;

private:
  ErrorKind m_kind;
  std::string m_path;
  std::string m_reason;
  int m_iErrno;
};

// The system's message for an error number (e.g. "No space left on device");
// unlike strerror, safe on any thread.
std::string ErrnoText(int iErrno);

// The error of a system call on path that failed with iErrno.
Error SystemError(ErrorKind kind, const std::string& path, int iErrno);

}  // namespace imgenv
