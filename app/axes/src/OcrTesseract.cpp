// Tesseract reading the labels, for the OCR's entry points (OcrPart.h).
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <tesseract/baseapi.h>

#include "Ocr.h"
#include "OcrPart.h"

// The OpenMP run time Debian's Tesseract is built with: GNU libgomp, linked
// by name so that it is the one turned off whatever compiles this file.
extern "C" void omp_set_max_active_levels(int);

namespace axes {

namespace {

// Digits, signs (the Unicode minus too), separators, exponents and powers.
const char kNumberCharacters[] = "0123456789-+.,eEx^\u2212\u00d7\u2070\u00b9\u00b2\u00b3\u2074\u2075\u2076\u2077\u2078\u2079\u207b";

// The reader with its English data; null when the data is missing.
void* Open() {
  // Tesseract's OpenMP threads spin while they wait: on a busy machine a
  // label takes seconds instead of milliseconds. The program runs pictures
  // side by side itself; each reads its labels on its own thread.
  omp_set_max_active_levels(0);
  // Where TESSDATA_PREFIX names a folder, the data must be in it; saying so
  // before Tesseract tries keeps its own complaint off standard error.
  const char* prefix = std::getenv("TESSDATA_PREFIX");
  std::error_code ec;
  if (prefix && *prefix && !std::filesystem::exists(std::filesystem::path(prefix) / "eng.traineddata", ec))
    return nullptr;
  auto api = std::make_unique<tesseract::TessBaseAPI>();
  if (api->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) return nullptr;
  api->SetVariable("debug_file", "/dev/null");
  return api.release();
}

void Close(void* pReader) {
  auto* api = static_cast<tesseract::TessBaseAPI*>(pReader);
  api->End();
  delete api;
}

std::string Read(void* pReader, const Grey& text, int characters, bool bCharacter) {
  auto* api = static_cast<tesseract::TessBaseAPI*>(pReader);
  api->SetPageSegMode(bCharacter ? tesseract::PSM_SINGLE_CHAR : tesseract::PSM_SINGLE_LINE);
  api->SetVariable("tessedit_char_whitelist", characters == Ocr::kNumber   ? kNumberCharacters
                                              : characters == Ocr::kDigits ? "0123456789"
                                                                           : "");
  api->SetImage(text.v.data(), text.width, text.height, 1, text.width);
  std::unique_ptr<char[]> utf8(api->GetUTF8Text());
  std::string line = utf8 ? utf8.get() : "";
  while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.pop_back();
  return line;
}

}  // namespace

const OcrPart& TheOcrPart() {
  static const OcrPart part{Open, Close, Read};
  return part;
}

}  // namespace axes
