// Device contexts for painting: an HDC is a painter on a window's widget,
// open between BeginPaint and EndPaint inside that widget's paint event.
#pragma once

#include "win32/win32.h"

class QPainter;

namespace qtwin {

class Dialog;

// The painter behind a live HDC, or null.
QPainter* PainterFromHandle(HDC dc);
HDC BeginPaintOf(Dialog* dialog, PAINTSTRUCT* paint);
void EndPaintOf(Dialog* dialog);

}  // namespace qtwin
