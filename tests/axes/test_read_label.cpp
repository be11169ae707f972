// A tick label's text read by OCR from a picture of the label alone (cut
// from a chart of the corpus, tools/corpus/charts.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Components.h"
#include "ReadLabel.h"
#include "picture/Picture.h"

namespace {

// The whole picture as one word, its components left to right.
axes::Word AllOf(const axes::Components& c) {
  axes::Word w;
  for (std::size_t i = 0; i < c.boxes.size(); ++i) w.parts.push_back(static_cast<int>(i));
  std::sort(w.parts.begin(), w.parts.end(), [&](int a, int b) {
    return c.boxes[static_cast<std::size_t>(a)].left < c.boxes[static_cast<std::size_t>(b)].left;
  });
  for (int i : w.parts) w.box.Add(c.boxes[static_cast<std::size_t>(i)]);
  return w;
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
