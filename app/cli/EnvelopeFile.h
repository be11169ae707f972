// Envelope files as the info and dump commands read them: checked against
// their own header before anything is loaded.
#pragma once

#include <string>

#include "app/cli/FileError.h"
#include "app/cli/Output.h"
#include "block/Block.h"

namespace cli {

struct EnvelopeFile {
  BlockFileHeader header;
  Block values;  // the stored elements, all of them
};

// Reads the whole file. Throws FileError when it cannot be opened, is shorter
// than its header, does not start with "BLOW", has a negative count or header
// size, or holds fewer values than its header says.
EnvelopeFile ReadEnvelopeFile(const std::string& path);

// Writes bEnvelope into file's temporary file. Throws FileError naming the
// file's target and the reason.
void WriteEnvelope(Block& bEnvelope, const Output& file);

// Writes bEnvelope to a temporary file beside target and renames it into
// place, so that target is either its old self or the whole new envelope.
// Throws FileError naming target and the reason.
void SaveReplacing(Block& bEnvelope, const std::string& target);

}  // namespace cli
