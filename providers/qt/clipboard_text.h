// The clipboard's text for a paste, or nothing when the clipboard brings no
// text: it holds none, its owner has gone, or the owner does not answer.
//
// On X11 another program's text is asked for over a connection of our own,
// which waits for a silent owner (a stopped or hanging program) no longer
// than two seconds; Qt would freeze the window for fifteen. A long text that
// the owner sends in parts (the INCR protocol) is taken in on it too, each
// part awaited as long. No more of the text is read than a paste can use
// (paste_extent.h), so memory stays flat however much the owner offers.
// On Wayland Qt reads the text whole, and only what a paste can use is kept.
#pragma once

#include <QString>
#include <optional>

namespace qtwin {

std::optional<QString> ClipboardTextToPaste();

}  // namespace qtwin
