/*
 * Turns what the caller passed (a path, the bytes of a picture file or a numpy array) into
 * something the tracer and the curve finder can read. The constructor does the work that needs
 * Python and keeps the array or buffer alive; Trace() and Curves() can then run without the
 * interpreter's lock. Arrays are read in place through ArrayRows, bytes by way of an anonymous
 * file, and paths directly.
 */
#include "Source.h"

#include <climits>
#include <new>

#include "Failure.h"
#include "TracePicture.h"
#include "io/AnonymousFile.h"
#include "picture/Picture.h"

namespace py = pybind11;

namespace pyimgenv {

namespace {

// How messages name a picture that has no file name.
const char kBytesName[] = "<bytes>";
const char kArrayName[] = "<array>";

std::string TypeName(py::handle value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// Follows Python's notation for tuples: one dimension of 4 gives (4,), two give (2, 3).
std::string Shape(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t i = 0; i < a.ndim(); ++i) text += (i ? ", " : "") + std::to_string(a.shape(i));
  return text + (a.ndim() == 1 ? ",)" : ")");
}

// Checks type, shape and size in that order, so that the narrowing casts below cannot lose
// anything and ArrayRows meets only 3 or 4 channels.
PixelArray PixelsOf(const py::array& a) {
  const py::dtype dtype = a.dtype();
  if (dtype.kind() != 'u' || dtype.itemsize() != 1)
    throw Failure(FailureType::kType, std::string(kArrayName) + ": give pixels of dtype uint8, not " +
                                          py::str(dtype.attr("name")).cast<std::string>());
  if (a.ndim() != 3 || (a.shape(2) != 3 && a.shape(2) != 4))
    throw Failure(FailureType::kUsage,
                  std::string(kArrayName) +
                      ": give an array of H x W x 3 (red, green, blue) or H x W x 4 (and alpha) "
                      "pixels, not of shape " + Shape(a));
  const py::ssize_t h = a.shape(0), w = a.shape(1);
  // As the reader refuses larger pictures; the sizes then fit an int.
  if (static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) > pic::kMaxPicturePixels)
    throw Failure(FailureType::kPicture, std::string(kArrayName) + ": " + std::to_string(w) + "x" +
                                             std::to_string(h) + " pixels exceed the limit of " +
                                             std::to_string(pic::kMaxPicturePixels) + " pixels");
  // The strides are numpy's, in bytes. A contiguous RGB array 640 pixels wide has 1920, 3 and 1;
  // flipped top to bottom it has a row stride of -1920, with pData at the row that now comes
  // first.
  PixelArray p;
  p.pData = static_cast<const std::uint8_t*>(a.data());
  p.iWidth = static_cast<int>(w);
  p.iHeight = static_cast<int>(h);
  p.nChannels = static_cast<int>(a.shape(2));
  p.rowStride = a.strides(0);
  p.pixelStride = a.strides(1);
  p.channelStride = a.strides(2);
  return p;
}

}  // namespace

// A bytes-like object's bytes, held (and a bytearray kept from resizing)
// until released with the interpreter's lock.
class Source::Bytes {
public:
  // PyBUF_SIMPLE asks for one contiguous run of bytes, so a memoryview with gaps raises Python's
  // own error here.
  explicit Bytes(py::handle object) {
    if (PyObject_GetBuffer(object.ptr(), &m_view, PyBUF_SIMPLE) != 0) throw py::error_already_set();
  }
  // PyBuffer_Release needs the interpreter's lock, so a Source must be destroyed while it is held.
  ~Bytes() { PyBuffer_Release(&m_view); }
  Bytes(const Bytes&) = delete;
  Bytes& operator=(const Bytes&) = delete;

  const void* Data() const { return m_view.buf; }
  std::size_t Size() const { return static_cast<std::size_t>(m_view.len); }

private:
  Py_buffer m_view{};
};

std::string PathOf(const char* szFunction, py::handle path) {
  if (!py::isinstance<py::str>(path) && !py::hasattr(path, "__fspath__"))
    throw Failure(FailureType::kType, std::string(szFunction) + "() takes the path of a picture, not " +
                                          TypeName(path));
  // os.fsencode accepts str and path objects alike and gives the bytes the system uses for the
  // name, also for names that are not valid UTF-8.
  const py::object os = py::module_::import("os");
  std::string bytes = os.attr("fsencode")(path).cast<std::string>();
  // The system would end the name at the first NUL: another file.
  if (bytes.find('\0') != std::string::npos)
    throw Failure(FailureType::kUsage, std::string(szFunction) + "() takes no path with a NUL byte");
  return bytes;
}

Source::Source(py::handle object) {
  if (py::isinstance<py::array>(object)) {
    // m_pixels holds a bare pointer into the array's memory, so m_array must keep its reference as
    // long as m_pixels is used.
    m_array = py::reinterpret_borrow<py::array>(object);
    m_pixels = PixelsOf(*m_array);
  } else if (py::isinstance<py::bytes>(object) || py::isinstance<py::bytearray>(object) ||
             py::isinstance<py::memoryview>(object)) {
    m_bytes = std::make_unique<Bytes>(object);
  } else if (py::isinstance<py::str>(object) || py::hasattr(object, "__fspath__")) {
    m_path = PathOf("trace", object);
  } else {
    throw Failure(FailureType::kType,
                  "trace() takes a path, the bytes of a picture file or a numpy array of pixels, "
                  "not " + TypeName(object));
  }
}

// Defined here because destroying the unique_ptr needs the complete Bytes type, which only this
// file has.
Source::~Source() = default;

Envelope Source::Trace(const TraceSettings& s) const {
  if (m_array) {
    // A new ArrayRows starts at row 0, so calls on the same Source do not disturb each other's
    // position.
    ArrayRows rows(m_pixels);
    return TraceRows(rows, kArrayName, s);
  }
  if (m_bytes) {
    // The reader takes a path: the bytes go into a file in memory, in no folder.
    try {
      const io::AnonymousFile file;
      file.Write(m_bytes->Data(), m_bytes->Size(), kBytesName);
      // The result is computed before file goes out of scope, so its path stays valid for the
      // whole trace. Messages name the bytes by kBytesName, not by that path.
      return TraceFile(file.Path(), kBytesName, s);
    } catch (const imgenv::Error& e) {
      throw Failure(FailureType::kError, e.what());
    }
  }
  return TraceFile(m_path, m_path, s);
}

curves::Found Source::Curves() const {
  // Declared outside the try block so that the handlers can still use them.
  std::string read, shown;  // the file read, and its name in messages
  try {
    if (m_array) {
      ArrayRows rows(m_pixels);
      shown = kArrayName;
      return curves::FindCurves(rows);
    }
    if (m_bytes) {
      const io::AnonymousFile file;
      file.Write(m_bytes->Data(), m_bytes->Size(), kBytesName);
      read = file.Path();
      shown = kBytesName;
      return curves::FindCurves(read);
    }
    read = shown = m_path;
    return curves::FindCurves(m_path);
  } catch (const imgenv::Error& e) {
    // Both names go to Message() because they differ for bytes: the path read is the anonymous
    // file's, the one shown is kBytesName.
    throw Failure(FailureType::kPicture,
                  e.Message(read, shown));
  } catch (const std::bad_alloc&) {
    throw Failure(FailureType::kMemory, shown + ": not enough memory");
  }
}

}  // namespace pyimgenv
