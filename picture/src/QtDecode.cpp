// The Qt side's LoadQtPartFor, in the Qt part or linked into a program (the
// tests): DecodeWithQt is QtPicture.cpp's.
#include "picture/QtModule.h"

namespace pic {

// Qt is in the program already, its main thread taken before main (QtPicture).
void LoadQtPartFor(const std::vector<std::string>&) {}

}  // namespace pic
