// What trace() reads: a picture file named by a path, the bytes of a picture
// file, or a numpy array of pixels. Taken from its Python object while the
// interpreter's lock is held, traced without it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <pybind11/pybind11.h>
#include <pybind11/numpy.h>

#include "ArrayRows.h"
#include "Arguments.h"
#include "Envelope.h"
#include "core/Curves.h"

namespace pyimgenv {

// The bytes of a path (str or os.PathLike, as os.fsencode gives them).
// Throws Failure (kType) naming szFunction for anything else.
std::string PathOf(const char* szFunction, pybind11::handle path);

class Source {
public:
  // Throws Failure: kType for an object of another type or an array of
  // another dtype, kUsage for an array of another shape, kPicture for one
  // larger than the reader reads.
  explicit Source(pybind11::handle object);
  ~Source();
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  // Without the interpreter's lock. Throws Failure.
  Envelope Trace(const TraceSettings& s) const;
  curves::Found Curves() const;

private:
  class Bytes;

  std::string m_path;                    // a picture file
  std::unique_ptr<Bytes> m_bytes;        // a picture file's bytes
  std::optional<pybind11::array> m_array;  // pixels, kept alive while read
  PixelArray m_pixels;
};

}  // namespace pyimgenv
