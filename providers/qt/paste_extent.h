// How much of another program's clipboard text a paste into an edit can
// use, so that reading it can stop there: its first line, through the
// first LF (or a NUL, where a Windows text ends), and of that no more than
// the edit's limit and one character beyond, so that a CR just past the
// limit still shows whether a CR LF ends the line there. The paste's own
// rule then cuts what it keeps from this; the bytes kept are bounded
// whatever the owner sends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qtwin {

class PasteExtent {
  public:
    enum class Encoding { Utf8, Latin1 };

    explicit PasteExtent(Encoding encoding);

    // Keeps what of `bytes`, the next part of the text, a paste can use;
    // false once the text has all it can use, and nothing more need be read.
    bool Take(std::string_view bytes);
    bool Wanted() const { return !m_full; }
    // At most this many bytes more can be used; a reader asks for no more.
    std::size_t Room() const;

    const std::string& Bytes() const { return m_bytes; }

  private:
    Encoding m_encoding;
    std::string m_bytes;
    std::size_t m_characters = 0;
    bool m_full = false;
};

}  // namespace qtwin
