#include "export/Choice.h"

#include <algorithm>
#include <cassert>

#include "Stretched.h"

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

namespace {

// The formats whose output tells the time of the values.
bool WritesTimes(Format f) {
  return f == Format::kCsv || f == Format::kJson || f == Format::kWav || f == Format::kBreakpoints ||
         f == Format::kMidi || f == Format::kSfz;
}

}  // namespace

bool AssumesDuration(std::uint64_t nValues, double dStep, Format eFormat, const ExportChoice& c) {
  // A step of 1 is the trace's axis (DurationOf): any other, even one that
  // leads nowhere, is the envelope's own.
  return WritesTimes(eFormat) && !c.duration && nValues >= 2 && dStep == 1.0;
}

bool AssumesDuration(blk::Block& bEnvelope, Format eFormat, const ExportChoice& c) {
  return AssumesDuration(static_cast<std::uint64_t>(bEnvelope.GetSize()), bEnvelope.Step(), eFormat, c);
}

void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& c, ByteSink& out) {
  Series s = SeriesOf(bEnvelope);
  ExportSettings settings = c.settings;
  settings.eFormat = eFormat;
  if (c.scale) settings.eScale = *c.scale;
  if (c.levels) {
    ConvertLevels(s.values, settings.eScale, *c.levels);
    if (settings.yUnit.empty()) settings.yUnit = UnitOf(*c.levels);
  }
  if (eFormat == Format::kWav && !c.bRaw) settings.bNormalise = true;
  const bool bAssumed = AssumesDuration(bEnvelope, eFormat, c);
  if (bAssumed) SetDuration(s, kUntimedSeconds);
  // The duration given now counts even where the axis would not tell it
  // (nor the assumed one, whose step may be 1).
  settings.duration = c.duration ? c.duration : bAssumed ? kUntimedSeconds : DurationOf(s);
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

TimedValues::TimedValues(const ValueSource& values, double dOrigin, double dStep,
                         const ExportChoice& c)
    : m_values(values), m_dOrigin(dOrigin), m_dStep(dStep),
      m_bRetimed(c.nPoints > 0 || c.duration) {
  if (c.nPoints > 0) {
    m_dStep = ResampledStep(values.Size(), dStep, c.nPoints);
    m_pResampled = std::make_unique<Stretched>(values, static_cast<std::uint64_t>(c.nPoints));
  }
  if (c.duration) SetDuration(Values().Size(), *c.duration, m_dOrigin, m_dStep);
}

TimedValues::~TimedValues() = default;

void WriteExport(const TimedValues& values, Format eFormat, const ExportChoice& c,
                 io::Output& output) {
  assert(Streams(eFormat));
  ExportSettings settings = c.settings;
  settings.eFormat = eFormat;
  if (c.scale) settings.eScale = *c.scale;
  std::optional<LevelledValues> levelled;
  if (c.levels) {
    levelled.emplace(values.Values(), settings.eScale, *c.levels);
    if (settings.yUnit.empty()) settings.yUnit = UnitOf(*c.levels);
  }
  const ValueSource& v = levelled ? static_cast<const ValueSource&>(*levelled) : values.Values();
  if (eFormat == Format::kWav && !c.bRaw) settings.bNormalise = true;
  double dOrigin = values.Origin(), dStep = values.Step();
  const bool bAssumed = AssumesDuration(v.Size(), dStep, eFormat, c);
  if (bAssumed) SetDuration(v.Size(), kUntimedSeconds, dOrigin, dStep);
  // The assumed duration counts too, whose step may be 1.
  settings.duration = c.duration ? c.duration : bAssumed ? kUntimedSeconds : DurationOf(v.Size(), dStep);
  OutputSink sink(output);
  Encode(v, dOrigin, dStep, settings, sink);
}

void WriteEnvelope(const TimedValues& values, const blk::BlockFileHeader& header,
                   io::Output& output) {
  const ValueSource& v = values.Values();
  unsigned char bytes[blk::BlockFileHeader::kSize];
  // The count of a Block, as every envelope file has it.
  assert(v.Size() <= std::uint64_t{INT32_MAX});
  blk::BlockFileHeader::Encode(bytes, static_cast<int>(v.Size()), values.Origin(), values.Step(),
                               values.Retimed() ? blk::dmTime : header.GetDomain(),
                               values.Retimed() ? 0 : header.GetTag());
  output.Reserve(sizeof bytes + sizeof(double) * v.Size());
  output.Write(bytes, sizeof bytes);
  v.ForEachPiece([&](const double* p, std::size_t n) { output.Write(p, n * sizeof(double)); });
}

std::uint64_t HeldBytes(std::uint64_t n, Format eFormat, const ExportChoice& c) {
  assert(!Streams(eFormat));
  const std::uint64_t m = c.nPoints > 0 ? static_cast<std::uint64_t>(c.nPoints) : n;
  // The file's values and their copy, then doubles for each value written,
  // as measured at their peak: the resampled ones, their copy in the Block,
  // the Series of the encoder and what the encoder works out (levels,
  // segments, fits).
  std::uint64_t nPerValue = 3;
  if (eFormat == Format::kSfz) nPerValue = 6;
  if (eFormat == Format::kBreakpoints) nPerValue = 7;
  if (eFormat == Format::kVitalLfo) nPerValue = 9;
  return sizeof(double) * (2 * n + nPerValue * m);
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
