// Internal to Encode: the text formats, over values already checked finite.
#pragma once

#include "export/Export.h"

namespace exports {

// "time_s,value" ("time_s,value_UNIT" with a unit), then "TIME,VALUE" per
// value, the time dOrigin + k * dStep, the last time dLast; with bComma
// "time_s;value" and "TIME;VALUE" with decimal commas.
void WriteCsv(const ValueSource& values, double dOrigin, double dStep, double dLast, bool bComma,
              const std::string& yUnit, ByteSink& sink);
// "VALUE" per line.
void WriteTxt(const ValueSource& values, bool bComma, ByteSink& sink);
// {"origin":O,"step":S,"x_unit":"s","y_unit":"UNIT","values":[V,...]} (a
// y_unit of null without a unit) and a line end.
void WriteJson(const ValueSource& values, double dOrigin, double dStep, const std::string& yUnit,
               ByteSink& sink);

}  // namespace exports
