// The module's exceptions: imgenv.Error, and beneath it PictureError and
// UsageError (also a ValueError), each with the command line's message.
#pragma once

#include <pybind11/pybind11.h>

#include "Failure.h"

namespace pyimgenv {

// Creates the exception types in m and raises a Failure that reaches Python
// as its type.
void AddErrors(pybind11::module_& m);

// The Python exception (an instance) of a failure, for results that carry
// it instead of raising it.
pybind11::object ExceptionOf(const Failure& failure);

// Text for Python: the bytes of file names that are no UTF-8 kept as
// surrogates, as os.fsdecode keeps them.
pybind11::str Text(const std::string& s);
// The bytes of such text again.
std::string TextBytes(pybind11::handle text);

}  // namespace pyimgenv
