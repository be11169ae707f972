// Envelope shaping: the traced curve either as it is, or mapped linearly onto
// 0 .. dRange dB (its lowest point at 0 dB) and converted to power ratios.
#pragma once

#include <string>

#include "block/Block.h"

// Builds bOut from bTrace. False, leaving bOut as it was, when bTrace is empty.
// bDecibel: map onto decibels; dRange: the range in dB (0 gives the plain copy).
// Throws blk::FloatingPointError when a power lies beyond the double range
// (a range of some 3083 dB and more).
bool ShapeEnvelope(blk::Block& bOut, const blk::Block& bTrace, double dRange, bool bDecibel);

// The smallest decibel range whose highest power, 10^(range/10), lies beyond
// the double range (some 3082.547 dB): every range below it shapes finitely.
double OverflowingRange();

// Reads a number in the user's decimal separator, else by the point-based
// rules (the longest leading number; 0 when there is none). Never fails.
double TextToDouble(const std::string& text);
