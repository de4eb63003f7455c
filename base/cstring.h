// CString: the framework's single-byte string, held by value.
//
// A thin wrapper over std::string, so short texts live in its small buffer
// and never touch the heap. Text is bytes in the system's ANSI code page; the
// class neither knows nor cares which one. Loading from the string table lives
// in cstring_load.cpp, so code that needs no resources links no window layer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class CString {
  public:
    CString() = default;
    CString(const char* text) : m_text(text ? text : "") {}  // NOLINT: implicit like MFC
    CString(const char* text, std::size_t length) : m_text(text, length) {}
    explicit CString(std::string_view text) : m_text(text) {}

    bool IsEmpty() const { return m_text.empty(); }

    // Zero-terminated view for calls that take a C string.
    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }  // NOLINT: implicit like MFC
    std::string_view View() const { return m_text; }

    // Loads string resource `id`; a missing one leaves the string empty.
    bool LoadString(unsigned int id);

    // Sizes the text to `length` bytes and hands out its buffer for filling;
    // one more byte past the end may take a terminating zero.
    char* GetBufferSetLength(std::size_t length) {
        m_text.resize(length);
        return m_text.data();
    }
    // Ends a fill: keeps the first `length` bytes.
    void ReleaseBuffer(std::size_t length) { m_text.resize(length); }

    CString& operator=(const char* text) {
        m_text.assign(text ? text : "");
        return *this;
    }
    CString& operator=(std::string_view text) {
        m_text.assign(text);
        return *this;
    }

    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, const char* b) { return a.m_text == b; }

  private:
    std::string m_text;
};
