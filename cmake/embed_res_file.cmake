# Writes a C++ source that embeds a binary file as a byte array, for
# emulation::EmbeddedResources(). Run as:
#   cmake -DINPUT=<file> -DOUTPUT=<cpp> -P embed_res_file.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" length)
math(EXPR size "${length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.
#include \"providers/emulation/embedded_res.h\"

namespace {
alignas(4) const std::uint8_t kResources[${size} + 1] = {
${bytes}
};
}  // namespace

std::span<const std::uint8_t> emulation::EmbeddedResources() { return {kResources, ${size}}; }
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
