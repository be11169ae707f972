// import imgenv: the program's pipeline for Python, on picture files, their
// bytes and numpy arrays.
#include <optional>
#include <vector>

#include <pybind11/pybind11.h>

#include "Arguments.h"
#include "Batch.h"
#include "Curves.h"
#include "Envelope.h"
#include "Errors.h"
#include "Source.h"

namespace py = pybind11;

namespace pyimgenv {

namespace {

// Appended to the docstrings of both trace() and trace_many(). Both pass their keywords through
// TraceSettingsOf(), so an option described here has to hold for the two alike.
const char kTraceOptions[] = R"(The keyword arguments are the options of `imgenv trace` of the same names
(pen_tolerance for --pen-tolerance), checked by its rules with its messages:
  threshold      without a pen: pixels darker than this luminance, above 0
                 and at most 1 (default 0.5)
  linear         True: the heights in pixels, not mapped onto decibels
  range          the decibel range, at least 0 (default 60); 0 keeps the
                 heights in pixels
  auto           True: the plot area, the pen and the stroke's centre found
                 in the picture, the empty columns at both ends dropped;
                 what is given beside it stays
  region         (x, y, width, height), "X,Y,W,H" or "auto"
  pen            the curve's colour, "#rrggbb" or a name such as "navy", or
                 "auto"
  pen_tolerance  the colour distance (CIE76) from the pen, 0 to 100
                 (default 20)
  edge           "top", "centre" or "bottom": which pixel of the stroke
  trim           True: the empty columns at both ends dropped
  x_axis         "V1@PX1,V2@PX2": the time axis, V1 seconds at picture
                 column PX1 and V2 at PX2 (not with duration)
  y_axis         "V1@PY1,V2@PY2" or "...,log": the values of the picture
                 rows PY1 and PY2 (from the top); decibels only with range
  duration       the time axis from 0 to this many seconds (or text such as
                 "250ms")
  points         resample to this many values (at least 2)
  curve          a curve of the curve finder's, traced at full resolution
                 over its own columns: its number N as `imgenv curves` and
                 curves() number them, or a colour as pen takes it (the
                 curve nearest to it); not "all", which gives an envelope per
                 curve: trace each of curves() with curve=N instead
  branch         "upper" or "lower": the branch of a loop the curve finder
                 found (default upper), only with curve or auto alone
  mask           the path of a mask picture of the picture's size: its
                 pixels that are not white are taken for paper
  sheet          "auto" (a photographed sheet or a crooked scan found and
                 flattened, as auto does), "off" (the picture as it is), or
                 the sheet's corners (x1, y1, ..., x4, y4) or
                 "X1,Y1,...,X4,Y4": top-left, top-right, bottom-right,
                 bottom-left
None leaves an option out.)";

// Options are read before the source is examined, so with a bad option and a bad source the caller
// hears about the option.
Envelope TraceSource(py::handle source, py::kwargs kwargs) {
  const TraceSettings s = TraceSettingsOf("trace", kwargs);
  const Source input(source);
  // The optional lets the envelope be made inside the unlocked block and used after it.
  std::optional<Envelope> envelope;
  {
    // Everything that needs Python, the settings and the Source, is complete by now. The lock
    // comes back at the end of this block, also when Trace() throws, so the Failure is translated
    // with the lock held.
    py::gil_scoped_release unlocked;
    envelope = input.Trace(s);
  }
  // Trace() has either filled the optional or thrown past this line, so it is not empty here.
  // Moving avoids a copy of the envelope.
  return std::move(*envelope);
}

// Runs in three stages: arguments to C++ values under the lock, the tracing of all files without
// it, then the outcomes to Python objects under the lock again.
py::list TracePaths(py::handle paths, py::handle jobs, py::handle memory, bool bReturnExceptions,
                   py::kwargs kwargs) {
  const TraceSettings s = TraceSettingsOf("trace_many", kwargs);
  const PoolSettings pool = PoolSettingsOf(jobs, memory);
  // A str is itself iterable: without this test "a.png" would be taken as the five paths "a", ".",
  // "p", "n" and "g". A single path object is refused as well, and so is a value that cannot be
  // iterated.
  if (py::isinstance<py::str>(paths) || py::hasattr(paths, "__fspath__") || !py::isinstance<py::iterable>(paths))
    throw Failure(FailureType::kType, "trace_many() takes a list of paths of pictures");
  // Copied into C++ strings while the lock is held, because the worker threads must not touch
  // Python objects. One pass is enough, so a generator works too. A bad element fails the whole
  // call before a picture is traced.
  std::vector<std::string> files;
  for (py::handle path : paths) files.push_back(PathOf("trace_many", path));
  std::vector<Outcome> outcomes;
  {
    py::gil_scoped_release unlocked;
    outcomes = TraceMany(files, s, pool);
  }
  py::list result;
  // Goes through the outcomes in the order of paths, not in the order in which they finished. If
  // the second and the fourth of five pictures failed, the second one's failure is raised and the
  // list built so far is dropped; with bReturnExceptions the list has five entries, exceptions in
  // places 2 and 4.
  for (Outcome& o : outcomes) {
    if (o.envelope) result.append(py::cast(std::move(*o.envelope)));
    else if (bReturnExceptions) result.append(ExceptionOf(*o.failure));
    else throw *o.failure;
  }
  return result;
}

}  // namespace

}  // namespace pyimgenv

// Runs once when Python imports the module. The classes and functions registered here refer to
// each other only when they are called, except that the exception types have to be in place before
// a Failure is reported.
PYBIND11_MODULE(imgenv, m) {
  using namespace pyimgenv;
  py::options options;
  // The setting lasts as long as the options object, so it has to come before the first
  // registration, including those inside the Add functions below.
  options.disable_function_signatures();  // each docstring starts with its own
  m.doc() = R"(imgenv: the curve drawn in a picture as an envelope signal.

The program's own pipeline on picture files, their bytes and numpy arrays:

    import imgenv
    env = imgenv.trace("envelope.bmp", auto=True)
    env.values            # numpy float64, sharing the envelope's memory
    env.save("envelope.env")
    imgenv.export(env, "envelope.wav", duration=2)

Failures raise imgenv.Error (PictureError, UsageError) with the command
line's messages. Reading and tracing release the interpreter's lock, so
threads trace in parallel; trace_many() runs the command line's worker pool.)";
  m.attr("__version__") = IMGENV_VERSION;
  // Fills the static types that TypeOf() hands out and registers the translator; without it a
  // Failure would reach Python as a plain RuntimeError.
  AddErrors(m);
  AddEnvelope(m);
  AddCurves(m);

  // pybind11 keeps a copy of each docstring.
  m.def("trace", &TraceSource, py::arg("source"),
        (std::string(R"(trace(source, *, threshold=0.5, linear=False, range=60.0, auto=False, region=None, pen=None, pen_tolerance=20.0, edge=None, trim=False, x_axis=None, y_axis=None, duration=None, points=None, curve=None, branch=None, mask=None, sheet=None) -> Envelope

Traces the curve in a picture into its envelope, as `imgenv trace` does: the
same values, the same file from save(). source is
  a path (str or os.PathLike) of a picture file: BMP, PNG, JPEG, GIF, TIFF,
    WebP, ICO and the other formats the program reads, told by its content;
  the bytes of such a file (bytes, bytearray, memoryview), read from memory;
  a numpy uint8 array of H x W x 3 (red, green, blue) or H x W x 4 (and
    alpha, composited over white) pixels, any strides, read in place.
The interpreter's lock is released while the picture is read and traced.

)") + kTraceOptions + R"(

Raises imgenv.PictureError when the picture cannot be read or has nothing to
trace, imgenv.UsageError for an option the command line refuses, TypeError
for a source or an option of another type.)")
            .c_str());

  // paths is the only positional argument. jobs, memory and return_exceptions are taken by name,
  // and the keywords left over go to TraceSettingsOf() as tracing options.
  m.def("trace_many", &TracePaths, py::arg("paths"), py::kw_only(),
        py::arg("jobs") = py::none(), py::arg("memory") = py::none(),
        py::arg("return_exceptions") = false,
        (std::string(R"(trace_many(paths, *, jobs=None, memory=None, return_exceptions=False, **options) -> list

Traces the picture files as `imgenv trace -j JOBS --memory MEMORY` does, on
its worker pool: jobs threads (default one per core), each picture admitted
while the memory of the pictures being traced stays within memory (bytes, or
text such as "4G"; default three quarters of what the machine and its
limits allow). Returns the envelopes in the order of paths. A picture that
fails raises its exception once all are done, the first in order; with
return_exceptions=True the exception takes the picture's place instead.

)") + kTraceOptions)
            .c_str());
}
