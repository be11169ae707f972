// Internal to Encode: the envelope as the amplitude envelope generator of an
// SFZ instrument.
#pragma once

#include "export/Export.h"

namespace exports {

// The DAHDSR stages fitted to s (see Fit.h) as a <group> of ampeg_delay,
// _attack, _hold, _decay, _sustain (percent of the peak's amplitude) and
// _release, in seconds, for the regions that follow it. Throws imgenv::Error.
void WriteSfz(const Series& s, const ExportSettings& settings, ByteSink& sink);

}  // namespace exports
