// imgenv.Envelope: the envelope of a trace or of an envelope file, its values
// shared with numpy without a copy; imgenv.load and imgenv.export.
#pragma once

#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "block/Block.h"

namespace pyimgenv {

struct Envelope {
  blk::Block block;
  std::vector<std::string> warnings;  // of its trace, as the command line words them
};

void AddEnvelope(pybind11::module_& m);

}  // namespace pyimgenv
