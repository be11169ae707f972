#include "export/Choice.h"

#include <algorithm>

namespace exports {

std::string ExtensionOf(const ExportChoice& c) {
  if (!c.format || *c.format == "env") return ".env";
  if (*c.format == "wavetable") return ".wav";
  if (*c.format == "breakpoints") return ".txt";
  if (*c.format == "midi") return ".mid";
  return "." + *c.format;
}

void ApplyTime(blk::Block& bEnvelope, const ExportChoice& c) {
  if (c.nPoints == 0 && !c.duration) return;
  Series s = SeriesOf(bEnvelope);
  if (c.nPoints > 0) s = Resample(s, c.nPoints);
  if (c.duration) SetDuration(s, *c.duration);
  bEnvelope.SetSize(static_cast<int>(s.values.size()));
  std::copy(s.values.begin(), s.values.end(), &bEnvelope[0]);
  bEnvelope.Origin() = s.dOrigin;
  bEnvelope.Step() = s.dStep;
}

void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& c, ByteSink& out) {
  const Series s = SeriesOf(bEnvelope);
  ExportSettings settings = c.settings;
  settings.eFormat = eFormat;
  if (c.scale) settings.eScale = *c.scale;
  // The duration given now counts even where the axis would not tell it.
  settings.duration = c.duration ? c.duration : DurationOf(s);
  Encode(s, settings, out);
}

void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& c,
                 io::PendingFile& output) {
  PendingSink sink(output);
  WriteExport(bEnvelope, eFormat, c, sink);
}

void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& c, io::Output& output) {
  OutputSink sink(output);
  WriteExport(bEnvelope, eFormat, c, sink);
}

void WriteFrames(std::vector<blk::Block>& envelopes, Format eFormat, const ExportChoice& c,
                 io::Output& output) {
  std::vector<Series> frames;
  for (blk::Block& b : envelopes) frames.push_back(SeriesOf(b));
  ExportSettings settings = c.settings;
  settings.eFormat = eFormat;
  OutputSink sink(output);
  EncodeFrames(frames, settings, sink);
}

}  // namespace exports
