// The program's pictures as their text pixel maps give them, to check what
// the provider decodes from the compiled resources against.
#pragma once

#include <QImage>
#include <string>

// The map `name` from res/images, with palette.txt's colours; "." is a
// transparent pixel. A null image when the files do not read.
QImage ReadPixelMap(const std::string& name);
