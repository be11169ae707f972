// The part of imgenv that links Qt -- the picture formats left to Qt's image
// readers (GIF, TIFF, WebP, icons, XPM, Netpbm, WBMP), and the window -- lives
// in a library of its own, imgenv-qt.so, loaded the first time it is needed:
// the command line starts without Qt. This header needs no Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pic {

// A picture decoded whole: 0x00BBGGRR pixels, top row first; or, when it
// cannot be read, sError the reason (pixels then empty).
struct QtDecoded {
  int iWidth = 0;
  int iHeight = 0;
  std::vector<std::uint32_t> pixels;
  std::string sError;
};

// The entry points of the Qt part. Plain function pointers: the program and
// the library are built together, by one compiler, against one libstdc++.
struct QtPart {
  // DecodeWithQt below.
  QtDecoded (*pDecode)(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);
  // PeekWithQt below.
  bool (*pPeek)(const std::uint8_t* pBytes, std::size_t nBytes, int* pWidth, int* pHeight);
  // Runs the window until it is closed; null in a build without the window.
  int (*pRunWindow)(int argc, char** argv);
};

// The Qt part, loaded from imgenv-qt.so beside the program or in its library
// folder. Null when it cannot be loaded; QtPartError() then says why. Load it
// on the main thread first where pictures may be read on several threads:
// Qt takes the first thread that uses it for its main thread.
const QtPart* LoadQtPart();
const std::string& QtPartError();

// A library of the program's own parts (imgenv-qt.so, imgenv-ocr.so) opened
// from beside the program or its library folder; null with the reason in
// sError when it is in neither or cannot be loaded.
void* OpenProgramPart(const std::string& file, std::string& sError);

// Loads the Qt part on this thread when one of the files is in a format only
// Qt reads (judged from its first bytes, as the reader judges);
// nothing to do in a program that links the Qt side. For the main thread,
// before pictures are read on several threads.
// While the files are looked at, other threads that need the Qt part wait
// for this one to have loaded it (or not) first.
void LoadQtPartFor(const std::vector<std::string>& paths);
// Before the other threads start, on the thread that will call
// LoadQtPartFor: the threads may start reading pictures at once.
void BeginQtPartScan();

// Decodes the file's bytes with Qt's image readers, the format found from the
// bytes alone, turned upright where the file says so (EXIF orientation);
// transparency is composited over white. XBM pictures, whose reader takes
// them damaged without a word, are refused, as is a picture that Qt warns
// about while reading, a GIF cut short in its first picture, or one whose
// embedded PNG libpng refuses. sName names the file in messages. Nothing is
// printed: every message of Qt and libtiff goes into sError or is dropped.
//
// A program links either the Qt side itself (picture_qt: the tests, the Qt
// part) or the loader (picture_qt_loader: imgenv), which decodes through the
// loaded Qt part and makes a missing Qt part the picture's error.
QtDecoded DecodeWithQt(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);

// The size of the picture in the file's bytes as Qt's reader tells it from the
// header, nothing decoded: false when it cannot tell. As DecodeWithQt, either
// side of a program defines it.
bool PeekWithQt(const std::uint8_t* pBytes, std::size_t nBytes, int* pWidth, int* pHeight);

}  // namespace pic

// Defined by the Qt part (extern "C": found by name in the loaded library).
extern "C" const pic::QtPart* imgenv_qt_part();
