// imgenv-ocr.so: Tesseract behind one entry, for the program's loader.
#include "OcrPart.h"

extern "C" __attribute__((visibility("default"))) const axes::OcrPart* imgenv_ocr_part() {
  return &axes::TheOcrPart();
}
