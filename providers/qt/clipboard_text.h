// The clipboard's text for a paste, or nothing when the clipboard brings no
// text: it holds none, its owner has gone, or the owner does not answer.
#pragma once

#include <QString>
#include <optional>

namespace qtwin {

std::optional<QString> ClipboardTextToPaste();

}  // namespace qtwin
