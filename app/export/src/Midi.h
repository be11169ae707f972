// Internal to Encode: the envelope as MIDI control changes in a Standard MIDI
// File, for a sequencer's automation lane.
#pragma once

#include "export/Export.h"

namespace exports {

// A format 0 file of one track: the tempo, then controller settings.iCc on
// channel 1 at every tick where its value (127 times the level: the
// amplitude of power ratios and amplitudes relative to the largest, linear
// values from their smallest to their largest) changes, the envelope
// interpolated linearly between its values, from tick 0 to the tick of its
// end; then the end of the track. Throws imgenv::Error.
void WriteMidi(const Series& s, const ExportSettings& settings, ByteSink& sink);

}  // namespace exports
