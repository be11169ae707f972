// The options that trace and export share: the time axis and number of
// points, the output format and each format's settings, as typed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Options.h"
#include "export/Choice.h"

namespace cli {

// --duration's SECONDS, SECONDSs or MILLISECONDSms, above 0. Throws
// UsageError.
double ParseDuration(const std::string& text);
// --floor's LEVELdB or LEVEL, below 0. Throws UsageError.
double ParseFloor(const std::string& text);
// --values' power, amplitude or linear. Throws UsageError.
exports::Scale ParseScale(const std::string& text);

// --duration and --points.
std::vector<Option> TimeOptions(exports::ExportChoice& choice);
// --format and the settings of the formats.
std::vector<Option> FormatOptions(exports::ExportChoice& choice);

// The lines of the help text for the options above.
extern const char kTimeHelp[];
extern const char kFormatHelp[];

// The format of output: --format, else the extension of output; nullopt for
// an envelope file (".env", and with bEnvelopeOtherwise every extension that
// names no format). Throws UsageError.
std::optional<exports::Format> OutputFormat(const exports::ExportChoice& choice, const std::string& output,
                                            bool bEnvelopeOtherwise);
}  // namespace cli
