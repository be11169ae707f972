/*
 * Holds one reader from construction to destruction and passes each read to the entry points
 * TheOcrPart returns.
 */
#include "Ocr.h"

#include "OcrPart.h"
#include "axes/ReadAxes.h"

namespace axes {

Ocr::Ocr() : m_part(&TheOcrPart()), m_reader(m_part->pOpen()) {
  // Throwing here means the destructor does not run, so pClose gets no null reader.
  if (!m_reader) throw MissingData();
}

Ocr::~Ocr() { m_part->pClose(m_reader); }

std::string Ocr::Line(const Grey& text, Characters characters) {
  return m_part->pRead(m_reader, text, characters, false);
}

std::string Ocr::Character(const Grey& text, Characters characters) {
  return m_part->pRead(m_reader, text, characters, true);
}

}  // namespace axes
