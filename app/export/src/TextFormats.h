// Internal to Encode: the text formats, over values already checked finite.
#pragma once

#include "export/Export.h"

namespace exports {

// "time,value", then "TIME,VALUE" per value.
void WriteCsv(const Series& s, ByteSink& sink);
// "VALUE" per line.
void WriteTxt(const Series& s, ByteSink& sink);
// {"origin":O,"step":S,"values":[V,...]} and a line end.
void WriteJson(const Series& s, ByteSink& sink);

}  // namespace exports
