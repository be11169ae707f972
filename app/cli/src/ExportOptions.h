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
// --format and the settings of the formats; each records its name in
// choice.given when it is given.
std::vector<Option> FormatOptions(exports::ExportChoice& choice);

// Refuses an option of choice.given that format (none: an envelope file)
// does not take, and options that exclude each other: no option is taken and
// then left unused. Throws UsageError naming the option and the format.
void CheckFormatOptions(const exports::ExportChoice& choice, std::optional<exports::Format> format);

// Says on standard error that the envelope shown, which has no time axis,
// is taken to last exports::kUntimedSeconds: "imgenv COMMAND: SHOWN has ...".
void NoteUntimed(const char* szCommand, const std::string& shown);

// The lines of the help text for the options above.
extern const char kTimeHelp[];
extern const char kFormatHelp[];

// The format of output: --format, else the extension of output; nullopt for
// an envelope file (".env", and with bEnvelopeOtherwise every extension that
// names no format). Throws UsageError.
std::optional<exports::Format> OutputFormat(const exports::ExportChoice& choice, const std::string& output,
                                            bool bEnvelopeOtherwise);
}  // namespace cli
