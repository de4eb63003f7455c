// Little-endian reading with bounds checks, shared by the resource readers.
//
// A read past the end fails the reader: it returns 0 and every later read
// fails too, so a parser reads on and checks Ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "providers/emulation/resource_file.h"

namespace emulation {

class ByteReader {
  public:
    explicit ByteReader(std::span<const std::uint8_t> data, std::size_t offset = 0)
        : m_data(data), m_pos(offset) {}

    bool Ok() const { return m_ok; }
    std::size_t Pos() const { return m_pos; }
    // Moving past the end is allowed; the next read then fails.
    void Seek(std::size_t pos) { m_pos = pos; }
    void AlignTo(std::size_t n) { m_pos = (m_pos + n - 1) / n * n; }
    void Skip(std::size_t n) { m_pos += n; }

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    // A zero-terminated UTF-16 string.
    std::u16string Sz();
    // Either 0x0000 (empty), 0xFFFF and an ordinal, or a zero-terminated string.
    ResourceId SzOrOrd();

  private:
    bool Need(std::size_t n);

    std::span<const std::uint8_t> m_data;
    std::size_t m_pos;
    bool m_ok = true;
};

}  // namespace emulation
