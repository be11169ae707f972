// The mask painted over a picture saved beside its envelope as NAME.mask.png,
// as trace --mask reads it back: masked pixels black, the rest transparent
// (white once composited).
#pragma once

#include <string>

#include <QString>

#include "core/Mask.h"

namespace window {

// "DIR/NAME.mask.png" for the envelope "DIR/NAME.env".
QString MaskBeside(const QString& envelope);

// Writes mask as a PNG picture to path through a temporary file beside it.
// Throws imgenv::Error naming path and the reason.
void SaveMask(const trace::Mask& mask, const std::string& path);

}  // namespace window
