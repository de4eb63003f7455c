#include "calc/number_format.h"

#include <charconv>

std::string_view FormatTwoDecimals(double value, TwoDecimalsBuffer& buffer) {
    // The buffer fits every finite double, so to_chars cannot run short.
    const std::to_chars_result written = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                                       value, std::chars_format::fixed, 2);
    return {buffer.data(), static_cast<std::size_t>(written.ptr - buffer.data())};
}
