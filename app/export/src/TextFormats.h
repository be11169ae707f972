// Internal to Encode: the text formats, over values already checked finite.
#pragma once

#include "export/Export.h"

namespace exports {

// "time,value", then "TIME,VALUE" per value, the last time dLast; with
// bComma "time;value" and "TIME;VALUE" with decimal commas.
void WriteCsv(const Series& s, double dLast, bool bComma, ByteSink& sink);
// "VALUE" per line.
void WriteTxt(const Series& s, bool bComma, ByteSink& sink);
// {"origin":O,"step":S,"values":[V,...]} and a line end.
void WriteJson(const Series& s, ByteSink& sink);

}  // namespace exports
