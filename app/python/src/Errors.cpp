/*
 * Creates the module's exception types and turns a Failure into one of them, either raised by the
 * translator or returned as an instance by ExceptionOf(). The types sit in static pointers that
 * AddErrors() fills, so it has to run before a Failure is converted.
 */
#include "Errors.h"

namespace py = pybind11;

namespace pyimgenv {

namespace {

// Owned by the module object once added to it.
PyObject* s_pError = nullptr;
PyObject* s_pPictureError = nullptr;
PyObject* s_pUsageError = nullptr;

PyObject* TypeOf(FailureType type) {
  switch (type) {
    case FailureType::kError: return s_pError;
    case FailureType::kPicture: return s_pPictureError;
    case FailureType::kUsage: return s_pUsageError;
    case FailureType::kMemory: return PyExc_MemoryError;
    case FailureType::kType: return PyExc_TypeError;
  }
  // All five enumerators return above; this covers a value outside them.
  return s_pError;
}

// The reference that PyErr_NewExceptionWithDoc returns is kept for the static pointers; the module
// takes one of its own.
PyObject* NewType(py::module_& m, const char* szName, PyObject* pBases, const char* szDoc) {
  const std::string name = std::string("imgenv.") + szName;
  PyObject* pType = PyErr_NewExceptionWithDoc(name.c_str(), szDoc, pBases, nullptr);
  if (!pType) throw py::error_already_set();
  m.add_object(szName, py::reinterpret_borrow<py::object>(pType));
  return pType;
}

}  // namespace

// A byte 0xFF, not valid in UTF-8, becomes U+DCFF, and TextBytes() turns it back into 0xFF.
py::str Text(const std::string& s) {
  PyObject* p = PyUnicode_DecodeUTF8(s.data(), static_cast<Py_ssize_t>(s.size()), "surrogateescape");
  if (!p) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(p);
}

std::string TextBytes(py::handle text) {
  const py::object bytes = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!bytes) throw py::error_already_set();
  return bytes.cast<std::string>();
}

py::object ExceptionOf(const Failure& failure) {
  return py::reinterpret_borrow<py::object>(TypeOf(failure.Type()))(Text(failure.what()));
}

void AddErrors(py::module_& m) {
  s_pError = NewType(m, "Error", PyExc_Exception,
                     "A failure of imgenv: a file that cannot be read or written, values that "
                     "cannot be exported. The message is the command line's.");
  // Error must exist by now, since it is a base of both types that follow.
  s_pPictureError = NewType(m, "PictureError", s_pError,
                            "A picture that cannot be read or traced (a missing or damaged file, "
                            "nothing to trace, a region beyond the picture).");
  const py::tuple usageBases = py::make_tuple(py::handle(s_pError), py::handle(PyExc_ValueError));
  s_pUsageError = NewType(m, "UsageError", usageBases.ptr(),
                          "An argument that the command line would refuse, with its message "
                          "(e.g. \"--threshold 2: give a threshold above 0 and at most 1 ...\").");
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      // Exceptions other than Failure leave this function again, which is how pybind11 passes them
      // to the next translator.
      if (p) std::rethrow_exception(p);
    } catch (const Failure& f) {
      PyErr_SetObject(TypeOf(f.Type()), Text(f.what()).ptr());
    }
  });
}

}  // namespace pyimgenv
