// imgenv.curves(): the curves of a picture as `imgenv curves` lists them.
#pragma once

#include <pybind11/pybind11.h>

namespace pyimgenv {

// Adds the Curve class and curves() to the module.
void AddCurves(pybind11::module_& m);

}  // namespace pyimgenv
