// The sheet stage as the options ask for it: the corners given, or a sheet
// found, or a crooked scan's angle; and a mostly transparent picture read for
// its opacity.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/Mask.h"
#include "core/Sheet.h"
#include "sheet/Grey.h"

namespace sheet {

namespace {

// The masked pixels of bitmap made white paper.
void ApplyMask(pic::TBitmap& bitmap, const trace::Mask& mask) {
  mask.CheckSize(bitmap.Width(), bitmap.Height());
  const std::size_t width = static_cast<std::size_t>(bitmap.Width());
  std::vector<std::uint32_t> pixels(width * static_cast<std::size_t>(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * width;
    std::copy_n(bitmap.ScanLine(y), width, row);
    mask.Apply(y, row);
  }
  bitmap.Assign(bitmap.Width(), bitmap.Height(), std::move(pixels));
}

// A picture whose pixels are at least this share transparent, and whose
// opaque pixels are as light as this on white, is drawn in light ink on
// nothing.
constexpr double kMostlyTransparent = 0.5;
constexpr double kLight = 0.8;

bool LightOnNothing(const pic::TBitmap& opacity, const pic::TBitmap& onWhite) {
  double transparent = 0, opaque = 0, light = 0;
  for (int y = 0; y < opacity.Height(); ++y) {
    const std::uint32_t* o = opacity.ScanLine(y);
    const std::uint32_t* c = onWhite.ScanLine(y);
    for (int x = 0; x < opacity.Width(); ++x) {
      const double alpha = 1.0 - Grey(o[x]);
      transparent += 1.0 - alpha;
      opaque += alpha;
      light += alpha * Grey(c[x]);
    }
  }
  const double pixels = static_cast<double>(opacity.Width()) * opacity.Height();
  return transparent >= kMostlyTransparent * pixels && opaque > 0 && light >= kLight * opaque;
}

// A sheet lying straight, its sides within a pixel of the picture's rows
// and columns: its columns are the picture's, and the trace with options
// leaves what lies around it out by itself.
bool Straight(const trace::Corners& c) {
  const auto& v = c.xy;
  return std::abs(v[1] - v[3]) <= 1 && std::abs(v[5] - v[7]) <= 1 && std::abs(v[0] - v[6]) <= 1 &&
         std::abs(v[2] - v[4]) <= 1;
}

std::string Joined(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + ", " + b; }

}  // namespace

std::string Prepare(pic::TBitmap& bitmap, const trace::TraceOptions& options) {
  // The mask was painted on the picture as it is: its pixels go before the
  // picture is flattened.
  if (options.mask) ApplyMask(bitmap, *options.mask);
  if (options.sheet) {
    bitmap = Flatten(bitmap, *options.sheet);
    return Describe(*options.sheet);
  }
  if (!options.bSheetAuto) return {};
  if (const std::optional<trace::Corners> corners = FindCorners(bitmap)) {
    if (Straight(*corners)) return {};
    bitmap = Flatten(bitmap, *corners);
    return Describe(*corners);
  }
  if (const std::optional<double> degrees = FindSkew(bitmap)) {
    const trace::Corners corners = Turned(bitmap, *degrees);
    bitmap = Flatten(bitmap, corners);
    char angle[48];
    std::snprintf(angle, sizeof angle, "deskewed %.2f degrees, ", *degrees);
    return angle + Describe(corners);
  }
  return {};
}

std::string Prepare(const std::string& picture, const trace::TraceOptions& options, pic::TBitmap& bitmap) {
  std::string how;
  pic::TBitmap opacity;
  bitmap.LoadFromFile(picture);
  if (options.bOpacityInk && pic::LoadOpacity(picture, opacity) && LightOnNothing(opacity, bitmap)) {
    bitmap = std::move(opacity);
    how = "opacity as ink";
  }
  return Joined(how, Prepare(bitmap, options));
}

trace::TraceOptions Unprepared(trace::TraceOptions options) {
  options.sheet.reset();
  options.bSheetAuto = false;
  options.bOpacityInk = false;
  options.mask.reset();  // applied before the picture was prepared
  return options;
}

}  // namespace sheet
