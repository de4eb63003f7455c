/*
 * Adapts QString to the neutral ANSI conversion by viewing its storage as UTF-16, so the code page
 * rules stay in one place.
 */
#include "providers/qt/ansi.h"

#include "providers/emulation/ansi.h"

namespace qtwin {

QString FromAnsi(std::string_view text) { return FromUtf16(emulation::FromAnsi(text)); }

// The test comes first because a string_view must not be built from a null pointer.
QString FromAnsi(const char* text) { return text ? FromAnsi(std::string_view(text)) : QString(); }

std::string ToAnsi(const QString& text) { return emulation::ToAnsi(Utf16Of(text)); }

QString FromUtf16(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// The view borrows the string's buffer: it holds only while the QString lives unchanged.
std::u16string_view Utf16Of(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

LRESULT CopyTextOut(const QString& text, WPARAM bufferSize, LPARAM buffer) {
    return static_cast<LRESULT>(
        emulation::CopyTextOut(ToAnsi(text), reinterpret_cast<char*>(buffer), bufferSize));
}

}  // namespace qtwin
