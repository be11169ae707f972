// The OCR's entry points. A program links either Tesseract itself
// (imgenv_ocr: the tests, the Python module, the part imgenv-ocr.so) or the
// loader (imgenv_ocr_loader: imgenv), which reaches Tesseract through
// imgenv-ocr.so when --axes auto first needs it: the program starts without
// Tesseract's libraries.
#pragma once

#include <string>

#include "Grey.h"

namespace axes {

// Plain function pointers: the program and the part are built together, by
// one compiler, against one libstdc++.
struct OcrPart {
  // A reader with Tesseract's English data; null when the data is missing.
  void* (*pOpen)();
  void (*pClose)(void* pReader);
  // The text in the picture: one line, or one character; characters is an
  // Ocr::Characters.
  std::string (*pRead)(void* pReader, const Grey& text, int characters, bool bCharacter);
};

// Tesseract's entry points, linked in or loaded. Throws axes::MissingData
// when the part cannot be loaded.
const OcrPart& TheOcrPart();

}  // namespace axes

// Defined by imgenv-ocr.so (extern "C": found by name in the loaded library).
extern "C" const axes::OcrPart* imgenv_ocr_part();
