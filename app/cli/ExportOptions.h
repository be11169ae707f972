// The options that trace and export share: the time axis and number of
// points, the output format and each format's settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/cli/Options.h"
#include "app/cli/Output.h"
#include "app/cli/PendingFile.h"
#include "app/export/Export.h"
#include "block/Block.h"

namespace cli {

struct ExportChoice {
  std::optional<std::string> format;  // --format: "env" or a name of FormatNamed
  std::optional<double> duration;     // --duration, in seconds
  int nPoints = 0;                    // --points; 0 keeps every value
  exports::ExportSettings settings;
};

// --duration's SECONDS, SECONDSs or MILLISECONDSms, above 0. Throws
// UsageError.
double ParseDuration(const std::string& text);

// Encoded bytes into a file's temporary file, or into an Output.
template <class File>
class FileSink : public exports::ByteSink {
public:
  explicit FileSink(File& file) : m_file(file) {}
  void Put(std::string_view bytes) override { m_file.Write(bytes); }
  void Expect(std::uint64_t nBytes) override { m_file.Reserve(nBytes); }

private:
  File& m_file;
};
using PendingSink = FileSink<PendingFile>;
using OutputSink = FileSink<Output>;

// --duration and --points.
std::vector<Option> TimeOptions(ExportChoice& choice);
// --format and the settings of the formats.
std::vector<Option> FormatOptions(ExportChoice& choice);

// The lines of the help text for the options above.
extern const char kTimeHelp[];
extern const char kFormatHelp[];

// The format of output: --format, else the extension of output; nullopt for
// an envelope file (".env", and with bEnvelopeOtherwise every extension that
// names no format). Throws UsageError.
std::optional<exports::Format> OutputFormat(const ExportChoice& choice, const std::string& output,
                                            bool bEnvelopeOtherwise);
// ".env", ".csv", ... for --format F with --outdir and no -o.
std::string ExtensionOf(const ExportChoice& choice);

// bEnvelope resampled to --points and given the --duration's axis. Throws
// exports::ExportError.
void ApplyTime(Block& bEnvelope, const ExportChoice& choice);

// Writes bEnvelope (already through ApplyTime) in eFormat into out. Throws
// what out throws, or exports::ExportError.
void WriteExport(Block& bEnvelope, exports::Format eFormat, const ExportChoice& choice,
                 exports::ByteSink& out);
// The same into output's temporary file, or to output.
void WriteExport(Block& bEnvelope, exports::Format eFormat, const ExportChoice& choice,
                 PendingFile& output);
void WriteExport(Block& bEnvelope, exports::Format eFormat, const ExportChoice& choice,
                 Output& output);

}  // namespace cli
