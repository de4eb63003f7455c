/*
 * Reads go through U8 and U16, which ask Need first, so one failure sticks in m_ok and ends the
 * longer reads built on them.
 */
#include "providers/emulation/byte_reader.h"

namespace emulation {

bool ByteReader::Need(std::size_t n) {
    // The position is compared first, because the unsigned subtraction would wrap after a seek
    // past the end.
    if (!m_ok || m_pos > m_data.size() || m_data.size() - m_pos < n) m_ok = false;
    return m_ok;
}

std::uint8_t ByteReader::U8() {
    if (!Need(1)) return 0;
    return m_data[m_pos++];
}

std::uint16_t ByteReader::U16() {
    if (!Need(2)) return 0;
    const auto v = static_cast<std::uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::uint32_t ByteReader::U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | (hi << 16);
}

std::u16string ByteReader::Sz() {
    std::u16string s;
    for (;;) {
        const char16_t c = U16();
        if (!m_ok || c == 0) return s;
        s.push_back(c);
    }
}

ResourceId ByteReader::SzOrOrd() {
    const std::size_t start = m_pos;
    const std::uint16_t first = U16();
    if (first == 0xFFFF) return ResourceId::Ordinal(U16());
    if (first == 0) return {};
    // The unit just read is the string's first character, so Sz starts again from it.
    Seek(start);
    return {0, Sz()};
}

}  // namespace emulation
