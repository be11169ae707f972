// Tesseract reading one line of text with its English data, linked in or
// loaded (OcrPart.h).
#pragma once

#include <string>

#include "Grey.h"

namespace axes {

class Ocr {
public:
  // Throws axes::MissingData when Tesseract or its English data cannot be
  // loaded.
  Ocr();
  ~Ocr();
  Ocr(const Ocr&) = delete;
  Ocr& operator=(const Ocr&) = delete;

  // What a line may hold: any text, the characters numbers are written
  // with, digits alone.
  enum Characters { kText, kNumber, kDigits };

  // The one line of text in the picture (dark on light).
  std::string Line(const Grey& text, Characters characters);
  // The one character in it (Tesseract's line reading misses some alone).
  std::string Character(const Grey& text, Characters characters);

private:
  const struct OcrPart* m_part;
  void* m_reader;
};

}  // namespace axes
