// A quiet first reading of PNG data. libpng prints its errors on standard
// error by itself, past Qt's message handler, when Qt reads a damaged PNG
// (interleaving them with the lines of a batch); our own reading with libpng
// reports them instead, so a PNG it refuses never reaches Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pic {

// Reads every pixel of the PNG in the bytes and discards them. Throws
// imgenv::Error naming sName and libpng's reason when the data is damaged or
// the picture exceeds kMaxPicturePixels.
void CheckPng(const std::uint8_t* pBytes, std::size_t nBytes, const std::string& sName);

// The same for every PNG that Qt's reader of sFormat (as QImageReader names
// formats) hands to libpng: the whole file for "png", each PNG-compressed icon
// for "ico", "cur" and "icns"; nothing for other formats.
void CheckPngs(const std::string& sFormat, const std::uint8_t* pBytes, std::size_t nBytes,
               const std::string& sName);

}  // namespace pic
