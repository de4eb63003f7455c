/*
 * Converts a text to ANSI and copies what fits into a caller's buffer.
 */
#include "providers/qt/text_transfer.h"

#include <cstring>

#include "providers/qt/ansi.h"

namespace qtwin {

LRESULT CopyTextOut(const QString& text, WPARAM bufferSize, LPARAM buffer) {
    auto* out = reinterpret_cast<char*>(buffer);
    // A size of 0 must leave here, since bufferSize - 1 is unsigned and would wrap round.
    if (out == nullptr || bufferSize == 0) return 0;
    const std::string ansi = ToAnsi(text);
    // With a size of 5, "abcdefg" gives n = 4: "abcd" and the zero.
    const std::size_t n = ansi.size() < bufferSize - 1 ? ansi.size() : bufferSize - 1;
    std::memcpy(out, ansi.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

}  // namespace qtwin
