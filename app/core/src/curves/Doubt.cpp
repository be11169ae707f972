// The signs of a doubtful trace.
#include "curves/Doubt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace curves {

namespace {

// A trace across less than this part of the plot area's width may be a
// piece of the curve, or of something else.
constexpr double kPartOfPlot = 0.5;
// A trace wobbling this many rows a column on average hops between specks.
constexpr double kWobble = 1.5;
// With another candidate at least this likely, relative to the traced one,
// a smaller wobble is enough.
constexpr double kRival = 0.6;
constexpr double kWobbleWithRival = 1.0;
// A pen whose contrast with the paper is below this many times the ink's
// threshold stands out little from it.
constexpr double kLowContrast = 1.5;
// A pen below this share of the strongest pen's contrast is faint beside it.
constexpr double kFaintInk = 0.2;

std::string Format(const char* format, double value) {
  char text[160];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The likeliest other candidate's confidence relative to candidate index's.
double Rival(const Found::Detail& d, std::size_t index) {
  double best = 0;
  for (std::size_t j = 0; j < d.candidates.size(); ++j)
    if (j != index) best = std::max(best, d.candidates[j].confidence);
  const double own = d.candidates[index].confidence;
  return own > 0 ? best / own : 0.0;
}

}  // namespace

double Wobble(const blk::Block& trace) {
  const int n = trace.GetSize();
  if (n < 3) return 0.0;
  double sum = 0;
  for (int i = 1; i + 1 < n; ++i) sum += std::abs(trace[i + 1] - 2 * trace[i] + trace[i - 1]);
  return sum / (n - 2);
}

std::string Doubt(const trace::TraceResult& r, const Found::Detail& d, std::size_t index, double wobble) {
  const int n = r.trace.GetSize();
  if (n < kPartOfPlot * r.region.width)
    return Format("the trace spans %.0f%% of the plot area's width: a piece of the curve, or of something else? "
                  "see imgenv curves", 100.0 * n / r.region.width);
  if (wobble > kWobble)
    return Format("the trace wobbles by %.1f rows a column: dots, dashes or noise followed instead of a stroke? "
                  "see imgenv curves", wobble);
  if (wobble > kWobbleWithRival && Rival(d, index) >= kRival)
    return Format("the trace wobbles by %.1f rows a column and another curve is nearly as likely: "
                  "see imgenv curves", wobble);
  const Pen& pen = d.pens[static_cast<std::size_t>(d.candidates[index].chain.pen)];
  if (pen.contrast < kLowContrast * d.ink.threshold)
    return Format("the curve's pen stands out little from the paper (%.1f times the ink threshold): "
                  "noise or a tint? see imgenv curves", pen.contrast / d.ink.threshold);
  float strongest = 0;
  for (const Pen& p : d.pens) strongest = std::max(strongest, p.contrast);
  if (pen.contrast < kFaintInk * strongest)
    return Format("the curve's pen is faint beside the picture's other ink (%.0f%% of its contrast): "
                  "a fill or tint? see imgenv curves", 100.0 * pen.contrast / strongest);
  return {};
}

}  // namespace curves
