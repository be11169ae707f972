/*
 * Presents an envelope to Python as a class whose values are a numpy view of the Block's memory,
 * and loads, saves, pickles and exports it. Work with files follows one pattern: arguments are
 * turned into C++ values under the interpreter's lock, the lock is released, and Filed() turns
 * errors of the file code into Failure. Pickling reuses the envelope file format, so unpickling
 * goes through the same reader as load(), with the warnings carried beside the bytes.
 */
#include "Envelope.h"

#include <new>
#include <optional>

#include <pybind11/numpy.h>

#include "Arguments.h"
#include "Errors.h"
#include "ExportOptions.h"
#include "Source.h"
#include "block/BlockFileHeader.h"
#include "io/AnonymousFile.h"
#include "io/EnvelopeFile.h"
#include "io/Output.h"

namespace py = pybind11;

namespace pyimgenv {

namespace {

// How messages name the bytes of a pickled envelope.
const char kPickleName[] = "<pickle>";

// The file operations of io and exports, with their messages.
template <class F>
auto Filed(F&& f) {
  // A Failure holds no Python object, so these handlers work with or without the interpreter's
  // lock. Exceptions of other types pass through unchanged.
  try {
    return f();
  } catch (const imgenv::Error& e) {
    throw Failure(FailureType::kError, e.what());
  } catch (const cli::UsageError& e) {
    throw Failure(FailureType::kUsage, e.what());
  } catch (const std::bad_alloc&) {
    throw Failure(FailureType::kMemory, "not enough memory");
  }
}

// A view of the values: the Block's own memory, kept alive by the envelope.
py::array Values(py::object self) {
  Envelope& e = self.cast<Envelope&>();
  static double empty = 0.0;
  const int n = e.block.GetSize();
  // An empty block has no element to point at, so numpy gets the address of a static double
  // together with a length of 0.
  double* p = n > 0 ? &e.block[0] : &empty;
  // Passing self as the base makes numpy refer to this memory instead of copying it; the array
  // then holds a reference to the envelope for as long as it exists.
  return py::array_t<double>({static_cast<py::ssize_t>(n)}, {static_cast<py::ssize_t>(sizeof(double))}, p, self);
}

// An envelope file's bytes, as WriteEnvelope writes them.
py::bytes FileBytes(Envelope& e) {
  unsigned char header[blk::BlockFileHeader::kSize];
  blk::Block& b = e.block;
  blk::BlockFileHeader::Encode(header, b.GetSize(), b.Origin(), b.Step(), b.GetDomain(), b.GetTag());
  std::string bytes(reinterpret_cast<const char*>(header), sizeof header);
  // Three values add 24 bytes after the header; an empty envelope is the header alone.
  if (b.GetSize() > 0) bytes.append(reinterpret_cast<const char*>(b.Data()), sizeof(double) * static_cast<std::size_t>(b.GetSize()));
  return py::bytes(bytes);
}

Envelope Load(const std::string& path) {
  // The path is already a C++ string, so nothing below needs Python. When Filed() throws,
  // unwinding takes the lock back before pybind11 translates the failure.
  py::gil_scoped_release unlocked;
  return Filed([&] { return Envelope{io::ReadEnvelopeFile(path).values, {}}; });
}

Envelope FromFileBytes(const std::string& bytes) {
  return Filed([&] {
    // ReadEnvelopeFile() takes a path, so the bytes pass through an anonymous file, which has to
    // live until the reading is done.
    const io::AnonymousFile file;
    file.Write(bytes.data(), bytes.size(), kPickleName);
    return Envelope{io::ReadEnvelopeFile(file.Path()).values, {}};
  });
}

void Save(Envelope& e, py::handle target) {
  // PathOf() calls into Python, so it must run before the lock is released.
  const std::string path = PathOf("save", target);
  py::gil_scoped_release unlocked;
  Filed([&] { io::SaveReplacing(e.block, path); });
}

// `imgenv export FILE.env -o OUT` on the envelope.
void Export(const Envelope& e, py::handle target, py::handle format, py::kwargs kwargs) {
  const exports::ExportChoice choice = ExportChoiceOf(format, kwargs);
  const std::string path = PathOf("export", target);
  // ApplyTime() below changes this Block and not the caller's, so an export with a duration leaves
  // the envelope's own axis as it was.
  blk::Block b(e.block);
  py::gil_scoped_release unlocked;
  Filed([&] {
    // An empty result selects the envelope file format, written by WriteEnvelope() below; any
    // other goes to WriteExport(). The options are checked against the format before the output is
    // opened.
    const std::optional<exports::Format> f = cli::OutputFormat(choice, path, false);
    cli::CheckFormatOptions(choice, f);
    exports::ApplyTime(b, choice);
    io::Output output(path);
    if (f)
      exports::WriteExport(b, *f, choice, output);
    else
      io::WriteEnvelope(b, output);
    // An exception from any step above skips this call, so only a completely written output is
    // committed.
    output.Commit();
  });
}

py::tuple Warnings(const Envelope& e) {
  py::tuple t(e.warnings.size());
  for (std::size_t i = 0; i < e.warnings.size(); ++i) t[i] = Text(e.warnings[i]);
  return t;
}

}  // namespace

void AddEnvelope(py::module_& m) {
  py::class_<Envelope>(m, "Envelope", R"(An envelope: one value per traced column, on a time axis.

Value k lies at origin + k * step. Made by imgenv.trace() or imgenv.load();
pickled whole (values, axis, the file's header fields, warnings), so that it
travels between processes, as a Dask cluster moves it.)")
      .def_property_readonly("values", &Values, R"(values -> numpy.ndarray

The values as a float64 array sharing the envelope's memory: no copy is made,
and writing into it changes the envelope (what save() and export() write).)")
      .def_property_readonly("origin", [](Envelope& e) { return e.block.Origin(); },
                             "origin -> float\n\nThe time of value 0: the picture column of the "
                             "first value when columns were cut off (a region, trimmed ends), else 0.")
      .def_property_readonly("step", [](Envelope& e) { return e.block.Step(); },
                             "step -> float\n\nThe time from one value to the next: 1 (a column) "
                             "unless a duration or a number of points was given.")
      .def_property_readonly("warnings", &Warnings,
                             "warnings -> tuple[str, ...]\n\nWhat the trace found suspicious (a "
                             "trace along the top row, or along one straight row), each as the "
                             "command line prints it.")
      .def("__len__", [](Envelope& e) { return e.block.GetSize(); })
      .def("__repr__",
           [](Envelope& e) {
             // py::repr writes the doubles as Python does, so an origin of 0 shows as 0.0 and a
             // step of 0.1 as 0.1, where std::to_string would give 0.100000.
             return "<imgenv.Envelope of " + std::to_string(e.block.GetSize()) + " values, origin " +
                    py::repr(py::float_(e.block.Origin())).cast<std::string>() + ", step " +
                    py::repr(py::float_(e.block.Step())).cast<std::string>() + ">";
           })
      .def("save", &Save, py::arg("path"), R"(save(path) -> None

Saves the envelope as an envelope file (.env), as `imgenv trace` saves it:
written to a temporary file beside path and renamed into place, so that path
is either its old self or the whole new file. Raises imgenv.Error.)")
      .def(py::pickle([](Envelope& e) { return py::make_tuple(FileBytes(e), Warnings(e)); },
                      [](const py::tuple& state) {
                        // state is the pair made by the function above: the file's bytes, then the
                        // warnings. FromFileBytes() fills only the block, so the warnings are
                        // added one by one.
                        Envelope e = FromFileBytes(state[0].cast<std::string>());
                        for (py::handle w : state[1]) e.warnings.push_back(TextBytes(w));
                        return e;
                      }));

  // PathOf() finishes here with the lock held, before Load() releases it.
  m.def("load", [](py::handle path) { return Load(PathOf("load", path)); }, py::arg("path"),
        R"(load(path) -> Envelope

Reads an envelope file (.env), checked against its own header as the command
line checks it. Raises imgenv.Error with the command line's message.)");

  // Only format is named here; the other keywords are gathered into kwargs, which ExportChoiceOf()
  // receives along with it.
  m.def("export", &Export, py::arg("envelope"), py::arg("path"), py::kw_only(),
        py::arg("format") = py::none(), R"(export(envelope, path, *, format=None, duration=None, points=None, rate=None, normalise=False, raw=False, amplitude=False, levels=None, y_unit=None, size=None, max_error=None, segments=None, style=None) -> None

Writes the envelope as `imgenv export FILE.env -o PATH` writes it, in the
format that format names (env, csv, txt, json, wav, wavetable or breakpoints)
or else the extension of path. The keyword arguments are the command line's
options of the same names (max_error for --max-error), checked by its rules:
duration (seconds, or text such as "250ms"), points (resample to N values),
rate (wav, wavetable), normalise (the default) and raw (wav), levels
("power", "amplitude", "db" or "unit"; amplitude=True is "amplitude") (csv,
txt, json, wav), y_unit (csv, json), size (wavetable),
max_error (a number, or text such as "0.5%"), segments, style (plain, csound,
supercollider, pd); an option the format does not take is refused. The
envelope itself is left as it is. Written through a
temporary file beside path, renamed into place. Raises imgenv.UsageError for
an argument the command line refuses, imgenv.Error when the file cannot be
written.)");
}

}  // namespace pyimgenv
