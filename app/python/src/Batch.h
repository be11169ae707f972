// trace_many(): pictures traced on the command line's worker pool (its
// threads, its memory budget), each one's envelope or failure in its place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Envelope.h"
#include "Failure.h"

namespace pyimgenv {

struct Outcome {
  std::optional<Envelope> envelope;
  std::optional<Failure> failure;  // when there is no envelope
};

// Without the interpreter's lock; never throws for a picture that fails.
std::vector<Outcome> TraceMany(const std::vector<std::string>& paths, const TraceSettings& s,
                               const PoolSettings& pool);

}  // namespace pyimgenv
