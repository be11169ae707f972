#include "Sfz.h"

#include <algorithm>

#include "export/Fit.h"
#include "Hold.h"
#include "Output.h"
#include "ValueError.h"

namespace exports {

void WriteSfz(const Series& s, const ExportSettings& settings, ByteSink& sink) {
  if (!settings.duration) throw ValueError("SFZ stages need a time axis; give the envelope a duration");
  Series timed = s;
  SetDuration(timed, *settings.duration);
  FitSettings fitting;
  fitting.eStages = Stages::kDahdsr;
  fitting.eScale = settings.eScale;
  fitting.dFloorDb = settings.dFloorDb;
  // The release begins where the note is held, from the start.
  if (const Hold hold = HoldOf(timed, settings); hold.sustain)
    fitting.sustainEnd = double(*hold.sustain) * timed.dStep;
  const EnvelopeFit fit = FitStages(timed, fitting);
  Output out(sink);
  out.Text("// The envelope's amplitude as DAHDSR stages, fitted by imgenv within ");
  out.Number(fit.dResidualDb);
  out.Text(" dB (root mean square): the regions after this group take them.\n<group>\n");
  for (const Stage& stage : fit.stages) {
    if (stage.name == "sustain") {
      // The sustain holds as long as the note; its level, not its time.
      out.Text("ampeg_sustain=");
      out.Number(100.0 * std::min(1.0, fit.dSustainLevel / fit.dPeakLevel));
    } else {
      out.Text("ampeg_" + stage.name + "=");
      out.Number(stage.dSeconds);
    }
    out.Text("\n");
  }
  out.Flush();
}

}  // namespace exports
