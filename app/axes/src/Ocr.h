// Tesseract reading one line of text with its English data.
#pragma once

#include <memory>
#include <string>

#include "Grey.h"

namespace tesseract {
class TessBaseAPI;
}

namespace axes {

class Ocr {
public:
  // Throws axes::MissingData when Tesseract's English data cannot be loaded.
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
  std::string Read(const Grey& text, Characters characters, bool bCharacter);

  std::unique_ptr<tesseract::TessBaseAPI> m_api;
};

}  // namespace axes
