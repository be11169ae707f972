// Curve tracing: one value per pixel column, the height of the first dark pixel
// from the top, counted from the bottom edge; columns without one are filled
// by linear interpolation (Block::FillGaps).
#pragma once

#include <cstdint>

#include "block/Block.h"
#include "core/PictureRows.h"
#include "picture/Picture.h"

// Luminance of a colour, channels 0..255: 0 (black) .. 0.99609375 (white).
double Luminance(int red, int green, int blue);

// A pixel 0x00BBGGRR is dark when its luminance is strictly below dThreshold.
bool IsDarkPixel(std::uint32_t colour, double dThreshold);

// Traces bitmap into bTrace (resized to the bitmap's width), then fills gaps.
void TraceCurve(blk::Block& bTrace, const pic::TBitmap& bitmap, double dThreshold);

// The same straight from a picture file's rows, reading no further than the
// deepest column needs.
void TraceCurve(blk::Block& bTrace, pic::RowReader& rows, double dThreshold);
// The same on the rows the caller holds, as they are held.
void TraceCurve(blk::Block& bTrace, trace::PictureRows& rows, double dThreshold);
