// The program's way to Tesseract: imgenv-ocr.so, loaded once, when --axes
// auto first reads a label.
#include <dlfcn.h>

#include "OcrPart.h"
#include "axes/ReadAxes.h"
#include "picture/QtModule.h"

namespace axes {
namespace {

struct Loaded {
  const OcrPart* pPart = nullptr;
  std::string sError;
};

Loaded Load() {
  std::string sError;
  void* pLibrary = pic::OpenProgramPart("imgenv-ocr.so", sError);
  if (!pLibrary) return {nullptr, sError};
  using Entry = const OcrPart* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(pLibrary, "imgenv_ocr_part"));
  if (!entry) return {nullptr, "imgenv-ocr.so is not imgenv's OCR part"};
  return {entry(), {}};
}

}  // namespace

const OcrPart& TheOcrPart() {
  static const Loaded loaded = Load();
  if (!loaded.pPart)
    throw MissingData("--axes auto needs Tesseract (install libtesseract5 and tesseract-ocr-eng): " +
                      loaded.sError);
  return *loaded.pPart;
}

}  // namespace axes
