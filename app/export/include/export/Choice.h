// What a user chooses for an export beside its format: the time axis, the
// number of points and each format's settings; and the envelope written with
// them into a byte sink, a pending file or an output.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "block/Block.h"
#include "block/BlockFileHeader.h"
#include "export/Export.h"
#include "export/Levels.h"
#include "io/Output.h"
#include "io/PendingFile.h"

namespace exports {

struct ExportChoice {
  std::optional<std::string> format;  // --format: "env" or a name of FormatNamed
  std::optional<double> duration;     // --duration, in seconds
  int nPoints = 0;                    // --points; 0 keeps every value
  std::optional<Scale> scale;         // --values; none: the settings' own
  std::optional<Levels> levels;       // --levels: csv, txt, json, wav; none: as stored
  bool bRaw = false;                  // --raw: a WAV of the values as they are, not normalised
  ExportSettings settings;
  // The options chosen, as the command line names them, each to be checked
  // against the format written.
  std::vector<std::string> given;
};

// The seconds that an envelope without a time axis (a step of 1: one value
// a column, as a trace leaves it) is taken to last, by every export that
// writes times and by render alike.
inline constexpr double kUntimedSeconds = 2.0;

// Whether WriteExport takes bEnvelope as lasting kUntimedSeconds: eFormat
// writes times, and neither the choice nor the envelope's axis gives them.
bool AssumesDuration(blk::Block& bEnvelope, Format eFormat, const ExportChoice& choice);
// The same of nValues on an axis of step dStep.
bool AssumesDuration(std::uint64_t nValues, double dStep, Format eFormat, const ExportChoice& choice);

// Encoded bytes into a file's temporary file, or into an Output.
template <class File>
class FileSink : public ByteSink {
public:
  explicit FileSink(File& file) : m_file(file) {}
  void Put(std::string_view bytes) override { m_file.Write(bytes); }
  void Expect(std::uint64_t nBytes) override { m_file.Reserve(nBytes); }

private:
  File& m_file;
};
using PendingSink = FileSink<io::PendingFile>;
using OutputSink = FileSink<io::Output>;

// ".env", ".csv", ... for a format chosen without naming the output.
std::string ExtensionOf(const ExportChoice& choice);

// bEnvelope resampled to the points and given the duration's axis. Throws
// imgenv::Error.
void ApplyTime(blk::Block& bEnvelope, const ExportChoice& choice);

// Writes bEnvelope (already through ApplyTime) in eFormat into out: in the
// levels chosen, a WAV normalised unless raw, over kUntimedSeconds when
// AssumesDuration. Throws what out throws, or imgenv::Error.
void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& choice, ByteSink& out);
// The same into output's temporary file, or to output.
void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& choice,
                 io::PendingFile& output);
void WriteExport(blk::Block& bEnvelope, Format eFormat, const ExportChoice& choice,
                 io::Output& output);

// Values read piece by piece as ApplyTime leaves them: resampled to the
// points as they are read, on the duration's axis.
class TimedValues {
public:
  // values on the axis dOrigin + k * dStep. Throws imgenv::Error as
  // ApplyTime does.
  TimedValues(const ValueSource& values, double dOrigin, double dStep, const ExportChoice& choice);
  ~TimedValues();
  TimedValues(const TimedValues&) = delete;
  TimedValues& operator=(const TimedValues&) = delete;

  const ValueSource& Values() const { return m_pResampled ? *m_pResampled : m_values; }
  double Origin() const { return m_dOrigin; }
  double Step() const { return m_dStep; }
  // Whether the choice gave points or a duration: then the values are a new
  // envelope, as ApplyTime's Block is (of time, untagged).
  bool Retimed() const { return m_bRetimed; }

private:
  const ValueSource& m_values;
  std::unique_ptr<ValueSource> m_pResampled;
  double m_dOrigin, m_dStep;
  bool m_bRetimed;
};

// Writes values in eFormat, one that Streams, into output, holding none of
// them: the bytes of WriteExport from a Block. Throws what output throws, or
// imgenv::Error.
void WriteExport(const TimedValues& values, Format eFormat, const ExportChoice& choice,
                 io::Output& output);
// An envelope file of values, of the header's domain and tag unless
// Retimed.
void WriteEnvelope(const TimedValues& values, const blk::BlockFileHeader& header,
                   io::Output& output);

// The memory that an export of choice in eFormat (one that does not Stream)
// holds at most for an envelope of n values read whole (ReadEnvelopeFile,
// ApplyTime, WriteExport): the file's values, their copies, the resampled
// ones and the encoder's own.
std::uint64_t HeldBytes(std::uint64_t n, Format eFormat, const ExportChoice& choice);

// Several envelopes (each already through ApplyTime) as the frames of one
// wavetable in eFormat (wavetable or wt), into output. Throws what output
// throws, or imgenv::Error.
void WriteFrames(std::vector<blk::Block>& envelopes, Format eFormat, const ExportChoice& choice,
                 io::Output& output);

}  // namespace exports
