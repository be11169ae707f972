/*
 * Gives Python the curves found in a picture as a list of read-only records. The source is
 * examined while the interpreter's lock is held, the search runs without it, and the Python
 * objects are built once it is back. AddCurves() registers both the record class and the function
 * that returns it.
 */
#include "Curves.h"

#include <optional>
#include <string>
#include <vector>

#include "Source.h"
#include "core/Colour.h"
#include "core/Curves.h"

namespace py = pybind11;

namespace pyimgenv {

namespace {

// One curve as `imgenv curves --json` gives it.
struct CurveInfo {
  int number;
  std::string colour;  // "#rrggbb", the stroke's core
  int first;           // the picture columns it spans
  int last;
  double confidence;   // 0 .. 1
  bool fill;           // the top edge of a filled area
};

py::list CurvesOf(py::handle source) {
  const Source input(source);
  // Declared outside the block so that the result outlives it. An exception from the search leaves
  // through the same block, which takes the lock back on the way.
  std::optional<curves::Found> found;
  {
    py::gil_scoped_release unlocked;
    found = input.Curves();
  }
  py::list result;
  // Numbers follow the finder's order from 1, so the third curve found gets 3.
  int number = 1;
  for (const curves::Curve& c : found->curves)
    result.append(CurveInfo{number++, colour::Format(c.colour), c.first, c.last, c.confidence, c.bFill});
  return result;
}

}  // namespace

void AddCurves(py::module_& m) {
  py::class_<CurveInfo>(m, "Curve", "A curve found in a picture, as `imgenv curves` lists it.")
      .def_readonly("number", &CurveInfo::number, "1 for the most likely, as --curve N counts")
      .def_readonly("colour", &CurveInfo::colour, "the stroke's core colour, \"#rrggbb\"")
      .def_readonly("first", &CurveInfo::first, "the first picture column it spans")
      .def_readonly("last", &CurveInfo::last, "the last picture column it spans")
      .def_readonly("confidence", &CurveInfo::confidence, "how likely it is a curve, 0 to 1")
      .def_readonly("fill", &CurveInfo::fill, "whether it is the top edge of a filled area")
      .def("__repr__", [](const CurveInfo& c) {
        // A curve over columns 10 to 250 shows as columns=10..250.
        return "Curve(number=" + std::to_string(c.number) + ", colour='" + c.colour + "', columns=" +
               std::to_string(c.first) + ".." + std::to_string(c.last) + ")";
      });
  m.def("curves", &CurvesOf, py::arg("source"),
        R"(curves(source) -> list[Curve]

The curves the picture holds, most likely first, as `imgenv curves` lists
them; source as for trace(). trace(source, curve=curve.number) traces one.

Raises imgenv.PictureError when the picture cannot be read.)");
}

}  // namespace pyimgenv
