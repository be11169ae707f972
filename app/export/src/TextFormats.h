// Internal to Encode: the text formats, over values already checked finite.
#pragma once

#include "export/Export.h"

namespace exports {

// "time,value", then "TIME,VALUE" per value, the time dOrigin + k * dStep,
// the last time dLast; with bComma "time;value" and "TIME;VALUE" with
// decimal commas.
void WriteCsv(const ValueSource& values, double dOrigin, double dStep, double dLast, bool bComma,
              ByteSink& sink);
// "VALUE" per line.
void WriteTxt(const ValueSource& values, bool bComma, ByteSink& sink);
// {"origin":O,"step":S,"values":[V,...]} and a line end.
void WriteJson(const ValueSource& values, double dOrigin, double dStep, ByteSink& sink);

}  // namespace exports
