// The one error of the libraries: each kind worded as the command line shows
// it, the parts kept for the window's own wording and for renaming the file.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "picture/Error.h"

using imgenv::Error;
using imgenv::ErrorKind;

// The kind decides how path and reason are joined: a "cannot ..." phrase for open, read and write,
// a colon for damage and values, and a bare space for an unusable file, whose reason continues the
// sentence. A value error without a path is its reason alone.
TEST(Error, EachKindIsWordedWithItsFileAndReason) {
  const struct {
    ErrorKind kind;
    const char* path;
    const char* reason;
    const char* message;
  } cases[] = {
      {ErrorKind::kOpen, "a.png", "No such file or directory",
       "cannot open a.png: No such file or directory"},
      {ErrorKind::kRead, "a.env", "Input/output error", "cannot read a.env: Input/output error"},
      {ErrorKind::kWrite, "out.env", "Permission denied", "cannot write out.env: Permission denied"},
      {ErrorKind::kDamaged, "a.bmp", "palette index 9 outside a 2-colour palette",
       "a.bmp: palette index 9 outside a 2-colour palette"},
      {ErrorKind::kUnusable, "pipe.bmp", "is not a regular file", "pipe.bmp is not a regular file"},
      {ErrorKind::kValue, "", "value 3 is not a finite number", "value 3 is not a finite number"},
      {ErrorKind::kValue, "a.env", "value 3 is not a finite number",
       "a.env: value 3 is not a finite number"},
  };
  for (const auto& c : cases) {
    const Error e(c.kind, c.path, c.reason);
    EXPECT_STREQ(e.what(), c.message);
    EXPECT_EQ(e.Kind(), c.kind);
    EXPECT_EQ(e.Path(), c.path);
    EXPECT_EQ(e.Reason(), c.reason);
    // An error built from a kind, a path and a reason carries no system error number; SystemError,
    // tested below, supplies one.
    EXPECT_EQ(e.Errno(), 0);
  }
}

TEST(Error, TheFileCanBeNamedAsTheUserKnowsIt) {
  const Error e(ErrorKind::kUnusable, "/proc/self/fd/3", "is empty");
  EXPECT_EQ(e.Message("standard input"), "standard input is empty");
  // Message words the error anew for the name given and leaves the error itself as it was.
  EXPECT_STREQ(e.what(), "/proc/self/fd/3 is empty");
  EXPECT_EQ(Error(ErrorKind::kValue, "", "no values").Message("a.env"), "a.env: no values");
  // The file read named as shown; another file's error as it is.
  EXPECT_EQ(e.Message("/proc/self/fd/3", "standard input"), "standard input is empty");
  // The error's path is not the file that was read, so the name to show is not used.
  EXPECT_EQ(e.Message("a.png", "a.png"), "/proc/self/fd/3 is empty");
  EXPECT_EQ(Error(ErrorKind::kValue, "", "no values").Message("x", "a.png"), "a.png: no values");
}

TEST(Error, AnErrorOfValuesIsNamedAfterTheirFile) {
  // Named fills in a path that is empty and keeps one that is there, so an error about b.env or an
  // output file is not blamed on a.env.
  EXPECT_STREQ(Error(ErrorKind::kValue, "", "no values").Named("a.env").what(), "a.env: no values");
  EXPECT_STREQ(Error(ErrorKind::kValue, "b.env", "no values").Named("a.env").what(),
               "b.env: no values");
  const Error write = imgenv::SystemError(ErrorKind::kWrite, "out.csv", ENOSPC);
  EXPECT_STREQ(write.Named("a.env").what(), "cannot write out.csv: No space left on device");
  // The renamed error must still carry the system's number.
  EXPECT_EQ(write.Named("a.env").Errno(), ENOSPC);
}

TEST(Error, ASystemErrorKeepsItsNumberAndTheSystemsWords) {
  const Error e = imgenv::SystemError(ErrorKind::kWrite, "full.env", ENOSPC);
  EXPECT_EQ(e.Errno(), ENOSPC);
  EXPECT_EQ(e.Reason(), "No space left on device");
  EXPECT_STREQ(e.what(), "cannot write full.env: No space left on device");
}
