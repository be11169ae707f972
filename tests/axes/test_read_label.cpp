// A tick label's text read by OCR from a picture of the label alone (cut
// from a chart of the corpus, tools/corpus/charts.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Components.h"
#include "ReadLabel.h"
#include "TickLabels.h"
#include "picture/Picture.h"

namespace {

// The whole picture as one word, its components left to right.
axes::Word AllOf(const axes::Components& c) {
  std::vector<int> parts(c.boxes.size());
  for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = static_cast<int>(i);
  return axes::AsWord(c, std::move(parts));
}

TEST(ReadLabelTest, AnExponentTesseractMissesAloneIsReadAfterItsBase) {
  // "10" with a raised "0", 9 pixels high: Tesseract reads no line in the
  // lone small digit.
  pic::TBitmap b;
  b.LoadFromFile(IMGENV_SOURCE_DIR "/tests/data/axes/power-zero.png");
  const axes::Grey g = axes::ToGrey(b);
  const axes::Components c = axes::FindComponents(g);
  axes::Ocr ocr;
  EXPECT_EQ(axes::ReadNumberLabel(ocr, g, c, AllOf(c)), "10^0");
}

}  // namespace
