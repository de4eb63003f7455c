#include "providers/qt/paste_extent.h"

#include "providers/emulation/edit_limit.h"

namespace qtwin {

namespace {

constexpr std::size_t kCharacters = emulation::kEditTextLimit + 1;
// A character is at most four bytes of UTF-8; bytes that start none
// (a stream of continuation bytes) still count against this.
constexpr std::size_t kMostBytes = 4 * kCharacters;

bool StartsACharacter(char byte, PasteExtent::Encoding encoding) {
    return encoding == PasteExtent::Encoding::Latin1 ||
           (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

}  // namespace

PasteExtent::PasteExtent(Encoding encoding) : m_encoding(encoding) {}

std::size_t PasteExtent::Room() const { return m_full ? 0 : kMostBytes - m_bytes.size(); }

bool PasteExtent::Take(std::string_view bytes) {
    std::size_t used = 0;
    for (; used < bytes.size() && !m_full; ++used) {
        const char byte = bytes[used];
        if (StartsACharacter(byte, m_encoding)) {
            if (m_characters == kCharacters) {
                m_full = true;  // this byte starts a character past the last one used
                break;
            }
            ++m_characters;
        }
        if (byte == '\n' || byte == '\0' || m_bytes.size() + used + 1 == kMostBytes) m_full = true;
    }
    m_bytes.append(bytes.substr(0, used));
    return !m_full;
}

}  // namespace qtwin
